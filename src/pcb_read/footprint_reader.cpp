#include "pcb_read/footprint_reader.h"

#include <cmath>

#include "common/ascii.h"
#include "common/field_walk.h"
#include "common/replace_all.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/graphic_routing.h"
#include "pcb_read/pad_reader.h"
#include "pcb_read/shape_reader.h"
#include "pcb_read/text_reader.h"

namespace lumo {
namespace {

// Where the footprint sits and on which side.
struct FootprintPlace : Placement {
    bool back = false;

    char side_letter() const { return back ? 'B' : 'F'; }
};

struct Footprint {
    const BoardPatterns& p;
    const NetTable& nets;
    BoardModel& model;
    FootprintPlace at;
    Component component;
    Box pad_box;  // around the pads read so far
};

void set_part_field(Component& c, std::string_view name, std::string value) {
    if (name == "Reference") c.reference = std::move(value);
    else if (name == "Value") c.value = std::move(value);
    else if (name == "Footprint") c.footprint = std::move(value);
    else if (equals_ignoring_ascii_case(name, "MPN") || equals_ignoring_ascii_case(name, "Manufacturer Part Number"))
        c.mpn = std::move(value);
    else if (equals_ignoring_ascii_case(name, "LCSC") || equals_ignoring_ascii_case(name, "JLCPCB"))
        c.lcsc = std::move(value);
}

void set_text_field(Component& c, const PatternMatch& m) {
    std::string& field = *m.group(1) == "reference" ? c.reference : c.value;
    if (field.empty()) field = std::string(*m.group(2));
}

// Every match of the property and footprint text patterns in the block, in
// text order, each kind on its own. Where the footprint's items are flat, a
// match can only begin where one of its property or text items begins, so
// only those places are tried, each one not inside the kind's last match.
void read_field_matches(Footprint& f, const FootprintBlocks& footprint, std::span<const KindBlock> items) {
    Component& c = f.component;
    const std::string_view block = footprint.block;
    if (!footprint.items_flat) {
        for_each_match(f.p.property_pair, block, [&](const PatternMatch& m) {
            set_part_field(c, *m.group(1), std::string(*m.group(2)));
        });
        for_each_match(f.p.fp_text_field, block, [&](const PatternMatch& m) { set_text_field(c, m); });
        return;
    }
    constexpr std::uint8_t kText = kind_index(kFootprintItemKinds, "fp_text");
    constexpr std::uint8_t kProperty = kind_index(kFootprintItemKinds, "property");
    for (const std::uint8_t kind : {kProperty, kText}) {
        const Pattern& pattern = kind == kProperty ? f.p.property_pair : f.p.fp_text_field;
        std::size_t free_from = 0;  // where the kind's last match ended
        QuoteMemo quotes;
        PatternMatch m;
        for (const KindBlock& item : items) {
            const auto at = static_cast<std::size_t>(item.block.data() - block.data());
            if (item.kind != kind || at < free_from || !field_at(pattern, block, at, m, quotes)) continue;
            if (kind == kProperty) set_part_field(c, *m.group(1), std::string(*m.group(2)));
            else set_text_field(c, m);
            free_from = at + m.whole().size();
        }
    }
}

/* (property "Reference" "R1" (at 0 -1.5 0) (layer "F.SilkS") ...)
   KiCad 6 and 7: (fp_text reference "R1" ...) (fp_text value "10k" ...) when there is no such property */
void read_properties(Footprint& f, const FootprintBlocks& footprint, std::span<const KindBlock> items) {
    read_field_matches(f, footprint, items);
    Component& c = f.component;
    if (c.footprint.empty()) c.footprint = std::string(first_quoted(footprint.block).value_or(""));
}

/* (fp_line (start -1 -0.5) (end 1 -0.5) (stroke (width 0.12)) (layer "F.SilkS")), also fp_rect,
   fp_poly, fp_circle and fp_arc: fabrication, silkscreen, courtyard, edge and outer copper strokes */
void read_graphic(Footprint& f, std::string_view item, ShapeKind kind) {
    const GraphicItem graphic = graphic_item(item);
    const std::string layer = graphic_layer(graphic);
    auto* list = footprint_graphic_list(f.model, layer, f.at.back);
    if (!list) return;
    auto shape = graphic_shape(kind, graphic, f.at);
    if (!shape) return;
    const bool copper = layer.ends_with(".Cu");
    const bool filled = kind == ShapeKind::poly ? (copper ? shape_filled(item, true) : contains(layer, "SilkS"))
                                                : copper && shape->closed && shape_filled(item);
    list->push_back(GraphicPath{std::move(shape->path), graphic_width(graphic, 0.12), filled, shape->extent});
}

void read_fp_line(Footprint& f, std::string_view item) { read_graphic(f, item, ShapeKind::line); }
void read_fp_rect(Footprint& f, std::string_view item) { read_graphic(f, item, ShapeKind::rect); }
void read_fp_poly(Footprint& f, std::string_view item) { read_graphic(f, item, ShapeKind::poly); }
void read_fp_circle(Footprint& f, std::string_view item) { read_graphic(f, item, ShapeKind::circle); }
void read_fp_arc(Footprint& f, std::string_view item) { read_graphic(f, item, ShapeKind::arc); }

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

// A visible footprint text on a silkscreen layer joins the drawing.
void add_silk_text(Footprint& f, std::string_view item, std::string text) {
    const TextMarks marks = text_marks(item);
    if (text_hidden(item, marks)) return;
    std::string layer = text_layer(item, marks);
    if (!contains(layer, "SilkS")) return;
    replace_all(text, "${REFERENCE}", f.component.reference);
    if (is_blank(text)) return;
    auto placed = read_text(item, marks, std::move(text), std::move(layer), {f.at, true, false});
    if (placed) f.model.silk_texts.push_back(std::move(*placed));
}

/* (fp_text reference "R1" (at 0 -1.5 90) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15)))) */
void read_fp_text(Footprint& f, std::string_view item) {
    add_silk_text(f, item, std::string(first_quoted(item).value_or("")));
}

/* (property "Reference" "R1" (at 0 -1.5 0) (layer "F.SilkS") (effects (font (size 1 1)))): KiCad 8 and
   later keep the reference and value texts as properties; the others are never drawn */
void read_fp_property(Footprint& f, std::string_view item) {
    const std::string_view name = first_quoted(item).value_or("");
    if (name != "Reference" && name != "Value") return;
    const auto field = find_match(f.p.property_pair, item);
    if (!field || field->whole().data() != item.data()) return;  // a property of something inside
    add_silk_text(f, item, std::string(*field->group(2)));
}

/* (pad "1" smd roundrect (at -0.8 0 90) (size 0.9 1) (layers "F.Cu" "F.Mask") (net 2 "GND")) */
void read_footprint_pad(Footprint& f, std::string_view item) {
    const PadOwner owner{f.at.origin, f.at.angle, f.at.side_letter(), f.component.reference};
    if (!add_pad(item, owner, f.nets, f.model.pads)) return;
    const Pad& pad = f.model.pads.back();
    // The pad's full size on every side, its rotation ignored.
    f.pad_box.add({pad.x - pad.width, pad.y - pad.height}, {pad.x + pad.width, pad.y + pad.height});
    ++f.component.pad_count;
}

}  // namespace

void read_footprint(const FootprintBlocks& footprint, std::span<const KindBlock> items, const NetTable& nets,
                    BoardModel& model) {
    const BoardPatterns& p = board_patterns();
    const std::string_view block = footprint.block;
    const auto at = find_match(p.at_triple, block);
    if (!at) return;
    const std::string layer = field_text(p.layer_closed, block);
    FootprintPlace place;
    place.origin = match_point(*at);
    place.angle = read_number(at->group(3));
    place.back = layer.starts_with("B.");
    Footprint f{p, nets, model, place, {}, {}};
    read_properties(f, footprint, items);

    using Reader = void (*)(Footprint&, std::string_view);
    static constexpr Reader kReaders[] = {read_fp_line, read_fp_rect,     read_fp_poly, read_fp_circle, read_fp_arc,
                                          read_fp_text, read_fp_property, read_footprint_pad};
    static_assert(std::size(kReaders) == std::size(kFootprintItemKinds));
    for (std::size_t k = 0; k < std::size(kReaders); ++k)
        for (const KindBlock& item : items)
            if (item.kind == k) kReaders[k](f, item.block);

    Component& c = f.component;
    c.side = f.at.back ? "bottom" : "top";
    c.x = f.at.origin.x;
    c.y = f.at.origin.y;
    c.bbox = std::isfinite(f.pad_box.min_x) ? f.pad_box.bounds()
                                            : std::array<double, 4>{c.x - 0.5, c.y - 0.5, c.x + 0.5, c.y + 0.5};
    model.components.push_back(std::move(c));
}

}  // namespace lumo
