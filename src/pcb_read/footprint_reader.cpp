#include "pcb_read/footprint_reader.h"

#include <cmath>

#include "common/ascii.h"
#include "common/replace_all.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/graphic_routing.h"
#include "pcb_read/pad_reader.h"
#include "pcb_read/point_list.h"

namespace lumo {
namespace {

struct Placement {
    Point origin;
    double angle = 0;
    bool back = false;

    Point place(Point local) const { return to_board(local, origin, angle); }
    char side_letter() const { return back ? 'B' : 'F'; }
};

struct Footprint {
    const BoardPatterns& p;
    const NetTable& nets;
    BoardModel& model;
    Placement at;
    Component component;
    Box pad_box;  // around the pads read so far
};

/* (property "Reference" "R1" (at 0 -1.5 0) (layer "F.SilkS") ...) */
void read_properties(Footprint& f, std::string_view block) {
    Component& c = f.component;
    for_each_match(f.p.property_pair, block, [&](const PatternMatch& m) {
        const std::string_view name = *m.group(1);
        std::string value(*m.group(2));
        if (name == "Reference") c.reference = std::move(value);
        else if (name == "Value") c.value = std::move(value);
        else if (name == "Footprint") c.footprint = std::move(value);
        else if (equals_ignoring_ascii_case(name, "MPN") || equals_ignoring_ascii_case(name, "Manufacturer Part Number"))
            c.mpn = std::move(value);
        else if (equals_ignoring_ascii_case(name, "LCSC") || equals_ignoring_ascii_case(name, "JLCPCB"))
            c.lcsc = std::move(value);
    });
    if (c.footprint.empty()) c.footprint = std::string(first_quoted(block).value_or(""));
}

void add_stroke(Footprint& f, std::string_view item, std::string path, bool closed_polygon = false) {
    const std::string layer = field_text(f.p.layer_closed, item);
    auto* list = footprint_graphic_list(f.model, layer, f.at.back);
    if (!list) return;
    const bool filled = closed_polygon && contains(layer, "SilkS");
    list->push_back(GraphicPath{std::move(path), field_number(f.p.width_value, item, 0.12), filled});
}

/* (fp_line (start -1 -0.5) (end 1 -0.5) (stroke (width 0.12)) (layer "F.SilkS")) */
void read_fp_line(Footprint& f, std::string_view item) {
    const auto ends = read_line_ends(f.p.start_pair, f.p.end_pair, f.p.start_end_pair, item);
    if (!ends) return;
    add_stroke(f, item, line_path(f.at.place(ends->start), f.at.place(ends->end)));
}

/* (fp_rect (start -1 -1) (end 1 1) (stroke (width 0.05)) (layer "F.CrtYd")) */
void read_fp_rect(Footprint& f, std::string_view item) {
    const auto ends = read_line_ends(f.p.start_pair, f.p.end_pair, f.p.start_end_pair, item);
    if (!ends) return;
    const Point s = ends->start, e = ends->end;
    const std::vector<Point> corners{f.at.place(s), f.at.place({e.x, s.y}), f.at.place(e), f.at.place({s.x, e.y}),
                                     f.at.place(s)};
    add_stroke(f, item, polyline_path(corners, false));
}

/* (fp_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (stroke (width 0.1)) (fill solid) (layer "F.SilkS")) */
void read_fp_poly(Footprint& f, std::string_view item) {
    std::vector<Point> points = read_xy_points(item);
    for (Point& point : points) point = f.at.place(point);
    if (points.size() < 2) return;
    add_stroke(f, item, polyline_path(points, true), true);
}

/* (fp_circle (center 0 0) (end 1 0) (stroke (width 0.12)) (layer "F.Fab")) */
void read_fp_circle(Footprint& f, std::string_view item) {
    const auto centre = find_match(f.p.center_pair, item);
    const auto end = find_match(f.p.end_pair, item);
    if (!centre || !end) return;
    const Point c = match_point(*centre), e = match_point(*end);
    const double r = std::sqrt((e.x - c.x) * (e.x - c.x) + (e.y - c.y) * (e.y - c.y));
    add_stroke(f, item, circle_path(f.at.place(c), r));
}

/* (fp_arc (start -1 0) (mid 0 -1) (end 1 0) (stroke (width 0.12)) (layer "F.SilkS")) */
void read_fp_arc(Footprint& f, std::string_view item) {
    const auto start = find_match(f.p.start_pair, item);
    const auto mid = find_match(f.p.mid_pair, item);
    const auto end = find_match(f.p.end_pair, item);
    if (!start || !mid || !end) return;
    add_stroke(f, item,
               arc_path(f.at.place(match_point(*start)), f.at.place(match_point(*mid)), f.at.place(match_point(*end))));
}

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

/* (fp_text reference "R1" (at 0 -1.5 90) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15)))) */
void read_fp_text(Footprint& f, std::string_view item) {
    if (contains(item, "(hide yes)")) return;
    const std::string layer = field_text(f.p.layer_open, item);
    if (!contains(layer, "SilkS")) return;
    std::string text(first_quoted(item).value_or(""));
    replace_all(text, "${REFERENCE}", f.component.reference);
    if (is_blank(text)) return;
    const auto at = find_match(f.p.at_triple, item);
    if (!at) return;
    const Point anchor = f.at.place(match_point(*at));
    const char side = layer.starts_with("B.") ? 'B' : 'F';
    f.model.silk_texts.push_back(BoardText{
        .text = std::move(text),
        .bold = contains(item, "(bold yes)"),
        .side = side,
        .anchor = "middle",
        .x = anchor.x,
        .y = anchor.y,
        .angle = read_number(at->group(3)) + f.at.angle,
        .height = field_number(f.p.size_pair, item, 1.0, 2),
    });
}

/* (pad "1" smd roundrect (at -0.8 0 90) (size 0.9 1) (layers "F.Cu" "F.Mask") (net 2 "GND")) */
void read_footprint_pad(Footprint& f, std::string_view item) {
    const PadOwner owner{f.at.origin, f.at.angle, f.at.side_letter(), f.component.reference};
    auto pad = read_pad(item, owner, f.nets);
    if (!pad) return;
    // The pad's full size on every side, its rotation ignored.
    f.pad_box.add({pad->x - pad->width, pad->y - pad->height}, {pad->x + pad->width, pad->y + pad->height});
    f.model.pads.push_back(std::move(*pad));
    ++f.component.pad_count;
}

}  // namespace

void read_footprint(std::string_view block, const NetTable& nets, BoardModel& model) {
    const BoardPatterns& p = board_patterns();
    const auto at = find_match(p.at_triple, block);
    if (!at) return;
    const std::string layer = field_text(p.layer_closed, block);
    Footprint f{p, nets, model, Placement{match_point(*at), read_number(at->group(3)), layer.starts_with("B.")}, {}, {}};
    read_properties(f, block);

    // Kinds in this order, items of one kind in text order.
    using Reader = void (*)(Footprint&, std::string_view);
    static constexpr std::string_view kKinds[] = {"fp_line", "fp_rect", "fp_poly", "fp_circle",
                                                  "fp_arc",  "fp_text", "pad"};
    static constexpr Reader kReaders[] = {read_fp_line, read_fp_rect, read_fp_poly, read_fp_circle,
                                          read_fp_arc,  read_fp_text, read_footprint_pad};
    const auto items = find_blocks_each(block, kKinds);
    for (std::size_t k = 0; k < items.size(); ++k)
        for (auto item : items[k]) kReaders[k](f, item);

    Component& c = f.component;
    c.side = f.at.back ? "bottom" : "top";
    c.x = f.at.origin.x;
    c.y = f.at.origin.y;
    c.bbox = std::isfinite(f.pad_box.min_x) ? f.pad_box.bounds()
                                            : std::array<double, 4>{c.x - 0.5, c.y - 0.5, c.x + 0.5, c.y + 0.5};
    model.components.push_back(std::move(c));
}

}  // namespace lumo
