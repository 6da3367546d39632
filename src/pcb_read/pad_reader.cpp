#include "pcb_read/pad_reader.h"

#include <algorithm>
#include <string>

#include "pcb_read/teardrops.h"

namespace lumo {
namespace {

template <class Enum, std::size_t N>
bool take_name(BoardIn& in, const std::string_view (&names)[N], Enum& to) {
    if (in.kind() != TokenKind::atom) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (in.token() == names[i]) {
            to = static_cast<Enum>(i);
            in.next();
            return true;
        }
    return false;
}

/* (at -0.8 0 90) */
void read_at(BoardIn& in, PadFields& p) {
    p.pad.x = in.take_number();
    p.pad.y = in.take_number();
    p.pad.rotation = in.take_optional_number().value_or(0);
}

/* (size 0.9 1) */
void read_size(BoardIn& in, PadFields& p) {
    p.pad.width = in.take_number();
    p.pad.height = in.take_number();
}

/* (offset 0.1 0) inside a drill */
void read_offset(BoardIn& in, Pad& pad) {
    pad.offset_x = in.take_number();
    pad.offset_y = in.take_number();
}

constexpr auto kDrillChildren = fields<BoardIn, Pad>({
    {"offset", read_offset},
});

/* (drill 0.8), (drill oval 0.6 1.2), (drill 1 (offset 0 0.5)), and on SMD pads (drill (offset 0 0.5)) */
void read_drill(BoardIn& in, PadFields& p) {
    Pad& pad = p.pad;
    if (in.kind() == TokenKind::atom && in.token() == "oval") in.next();
    if (const auto width = in.take_optional_number()) pad.drill = pad.drill_height = *width;
    if (const auto height = in.take_optional_number()) pad.drill_height = *height;
    read_fields(in, kDrillChildren, pad);
}

struct CopperWord {
    std::string_view word;
    bool front, back;
};

constexpr CopperWord kCopperWords[] = {
    {"*.Cu", true, true},
    {"F&B.Cu", true, true},
    {"F.Cu", true, false},
    {"B.Cu", false, true},
};

/* (layers "*.Cu" "*.Mask"): whether it has copper on the front and on the back, or on any layer */
void read_layers(BoardIn& in, PadFields& p) {
    bool front = false, back = false;
    for (; in.kind() == TokenKind::atom || in.kind() == TokenKind::string; in.next()) {
        const std::string_view layer = in.raw();
        p.copper = p.copper || layer.ends_with(".Cu");
        for (const CopperWord& copper : kCopperWords)
            if (layer == copper.word) {
                front = front || copper.front;
                back = back || copper.back;
            }
    }
    p.pad.on_front = front;
    p.pad.on_back = back;
}

/* (chamfer top_left bottom_right) */
void read_chamfer(BoardIn& in, PadFields& p) {
    static constexpr std::string_view kCorners[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
    for (; in.kind() == TokenKind::atom; in.next())
        for (std::size_t i = 0; i < std::size(kCorners); ++i)
            if (in.token() == kCorners[i]) p.pad.chamfered[i] = true;
}

/* (rect_delta 0 0.2) */
void read_delta(BoardIn& in, PadFields& p) {
    p.pad.delta_x = in.take_number();
    p.pad.delta_y = in.take_number();
}

/* (anchor rect) */
void read_anchor(BoardIn& in, Pad& pad) { take_name(in, kPadAnchorNames, pad.anchor); }

constexpr auto kOptions = fields<BoardIn, Pad>({
    {"anchor", read_anchor},
});

/* (options (clearance outline) (anchor rect)); KiCad's default anchor is a circle */
void read_options(BoardIn& in, PadFields& p) { read_fields(in, kOptions, p.pad); }

template <ShapeKind Kind>
void read_primitive(BoardIn& in, PadFields& p) {
    GraphicFields g;
    if (read_graphic_fields(in, g)) p.primitives.emplace_back(Kind, std::move(g));
}

constexpr auto kPrimitives = fields<BoardIn, PadFields>({
    {"gr_poly", read_primitive<ShapeKind::poly>},
    {"gr_line", read_primitive<ShapeKind::line>},
    {"gr_circle", read_primitive<ShapeKind::circle>},
    {"gr_arc", read_primitive<ShapeKind::arc>},
    {"gr_rect", read_primitive<ShapeKind::rect>},
});

/* (primitives (gr_poly (pts …) (width 0) (fill yes)) (gr_circle (center 0 0) (end 1 0) (width 0.2))) */
void read_primitives(BoardIn& in, PadFields& p) { read_fields(in, kPrimitives, p); }

void read_net(BoardIn& in, PadFields& p) { p.pad.net = take_net(in); }

void read_rratio(BoardIn& in, PadFields& p) { p.pad.roundrect_ratio = in.take_number(p.pad.roundrect_ratio); }
void read_chamfer_ratio(BoardIn& in, PadFields& p) { p.pad.chamfer_ratio = in.take_number(p.pad.chamfer_ratio); }

/* (pad "1" smd roundrect (at -0.8 0 90) (size 0.9 1) (drill oval 0.4 0.6 (offset 0.1 0))
        (layers "*.Cu" "*.Mask") (roundrect_rratio 0.25) (net 2 "GND") (pintype "passive") (uuid "…")) */
constexpr auto kPad = fields<BoardIn, PadFields>({
    {"at", read_at},
    {"size", read_size},
    {"layers", read_layers},
    {"net", read_net},
    {"drill", read_drill},
    {"roundrect_rratio", read_rratio},  // 0.25 without
    {"chamfer_ratio", read_chamfer_ratio},
    {"chamfer", read_chamfer},
    {"rect_delta", read_delta},
    {"options", read_options},
    {"primitives", read_primitives},
    {"teardrops", read_unused<kTeardrops>},
});

// KiCad flashes no copper for an unplated pad whose hole covers it: a round
// pad over a round hole at least as wide, or an oval over a hole at least as
// large both ways, neither moved by an offset.
bool is_bare_hole(const Pad& pad) {
    if (pad.pad_type != PadType::np_thru_hole || pad.offset_x != 0 || pad.offset_y != 0) return false;
    if (pad.shape == PadShape::circle) return pad.drill == pad.drill_height && pad.drill >= pad.width;
    if (pad.shape == PadShape::oval) return pad.drill >= pad.width && pad.drill_height >= pad.height;
    return false;
}

void place_sides(Pad& pad, char footprint_side) {
    bool front = pad.on_front, back = pad.on_back;
    pad.outer_copper = front || back;
    if (!pad.outer_copper) {
        front = footprint_side == 'F';
        back = !front;
    }
    pad.on_front = front;
    pad.on_back = back;
    pad.side = front && back ? footprint_side : (front ? 'F' : 'B');
}

}  // namespace

bool read_pad_fields(BoardIn& in, PadFields& p) {
    Pad& pad = p.pad;
    pad.width = pad.height = 1.524;
    if (in.kind() == TokenKind::atom || in.kind() == TokenKind::string) {
        in.take_text(pad.number);
        p.headed = take_name(in, kPadTypeNames, pad.pad_type) && take_name(in, kPadShapeNames, pad.shape);
    }
    return read_fields(in, kPad, p) && p.headed;
}

void place_pad(Pad& pad, bool copper, PadPrimitives&& primitives, const PadOwner& owner, long version) {
    const Point position = owner.at.place({pad.x, pad.y});
    pad.x = position.x;
    pad.y = position.y;
    if (pad.shape != PadShape::roundrect) pad.roundrect_ratio = 0.25;
    if (pad.shape != PadShape::rect && pad.shape != PadShape::roundrect) {
        pad.chamfer_ratio = 0;
        pad.chamfered = {};
    }
    if (pad.shape != PadShape::trapezoid) pad.delta_x = pad.delta_y = 0;
    if (pad.shape != PadShape::custom) pad.anchor = PadAnchor::circle;
    if (pad.pad_type == PadType::thru_hole) copper = pad.on_front = pad.on_back = true;
    if (pad.pad_type == PadType::smd || pad.pad_type == PadType::connect) pad.drill = pad.drill_height = 0;
    if (pad.pad_type == PadType::np_thru_hole || !copper) pad.number.clear();
    place_sides(pad, owner.side);
    if (is_bare_hole(pad)) pad.on_front = pad.on_back = pad.outer_copper = false;
    if (pad.shape == PadShape::custom) {
        // Polygons first, then lines, circles, arcs and rectangles, each kind in file order.
        static constexpr int kRank[] = {1, 4, 0, 2, 3};  // by ShapeKind
        std::stable_sort(primitives.begin(), primitives.end(), [](const auto& a, const auto& b) {
            return kRank[static_cast<int>(a.first)] < kRank[static_cast<int>(b.first)];
        });
        const Placement centre{{pad.x + pad.offset_x, pad.y + pad.offset_y}, 0};
        for (auto& [kind, g] : primitives) {
            auto shape = graphic_shape(kind, g, version, centre);
            if (!shape) continue;
            const double width = g.width.value_or(0.0);
            const bool filled = shape->closed && (g.fill == Fill::solid || !(width > 0));
            pad.primitives.push_back(GraphicPath{std::move(shape->path), width, filled, shape->extent});
        }
    }
}

}  // namespace lumo
