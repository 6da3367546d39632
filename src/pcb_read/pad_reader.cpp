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

// A pad's shape and what it takes, for the pad's own fields and for its
// padstack's layers.
struct PadShapeFields {
    Pad& pad;
    PadPrimitives& primitives;
    int layer = -1;  // the padstack layer these fields are of, -1 for the pad's own
};

/* (size 0.9 1) */
template <class P>
void read_size(BoardIn& in, P& p) {
    p.pad.width = in.take_number();
    p.pad.height = in.take_number();
}

/* (offset 0.1 0), inside a drill or in a padstack's layer */
template <class P>
void read_offset(BoardIn& in, P& p) {
    p.pad.offset_x = in.take_number();
    p.pad.offset_y = in.take_number();
}

constexpr auto kDrillChildren = fields<BoardIn, PadFields>({
    {"offset", read_offset<PadFields>},
});

/* (drill 0.8), (drill oval 0.6 1.2), (drill 1 (offset 0 0.5)), and on SMD pads (drill (offset 0 0.5)) */
void read_drill(BoardIn& in, PadFields& p) {
    Pad& pad = p.pad;
    if (in.kind() == TokenKind::atom && in.token() == "oval") in.next();
    if (const auto width = in.take_optional_number()) pad.drill = pad.drill_height = *width;
    if (const auto height = in.take_optional_number()) pad.drill_height = *height;
    read_fields(in, kDrillChildren, p);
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
template <class P>
void read_chamfer(BoardIn& in, P& p) {
    static constexpr std::string_view kCorners[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
    for (; in.kind() == TokenKind::atom; in.next())
        for (std::size_t i = 0; i < std::size(kCorners); ++i)
            if (in.token() == kCorners[i]) p.pad.chamfered[i] = true;
}

/* (rect_delta 0 0.2) */
template <class P>
void read_delta(BoardIn& in, P& p) {
    p.pad.delta_x = in.take_number();
    p.pad.delta_y = in.take_number();
}

/* (roundrect_rratio 0.25): a number of the pad's, for its own fields and its padstack's layers */
template <auto Member, class P>
void pad_number(BoardIn& in, P& p) {
    p.pad.*Member = in.take_number(p.pad.*Member);
}

/* (anchor rect) */
void read_anchor(BoardIn& in, Pad& pad) { take_name(in, kPadAnchorNames, pad.anchor); }

constexpr auto kOptions = fields<BoardIn, Pad>({
    {"anchor", read_anchor},
});

/* (options (clearance outline) (anchor rect)); KiCad's default anchor is a circle */
template <class P>
void read_options(BoardIn& in, P& p) {
    read_fields(in, kOptions, p.pad);
}

template <ShapeKind Kind>
void read_primitive(BoardIn& in, PadShapeFields& p) {
    PadPrimitive primitive{p.layer, Kind, {}};
    if (read_graphic_fields(in, primitive.fields)) p.primitives.push_back(std::move(primitive));
}

constexpr auto kPrimitives = fields<BoardIn, PadShapeFields>({
    {"gr_poly", read_primitive<ShapeKind::poly>},
    {"gr_line", read_primitive<ShapeKind::line>},
    {"gr_circle", read_primitive<ShapeKind::circle>},
    {"gr_arc", read_primitive<ShapeKind::arc>},
    {"gr_rect", read_primitive<ShapeKind::rect>},
});

/* (primitives (gr_poly (pts …) (width 0) (fill yes)) (gr_circle (center 0 0) (end 1 0) (width 0.2))) */
template <class P>
void read_primitives(BoardIn& in, P& p) {
    PadShapeFields shape{p.pad, p.primitives, p.layer};
    read_fields(in, kPrimitives, shape);
}

void read_net(BoardIn& in, PadFields& p) { p.pad.net = take_net(in); }

/* (shape rect), in a padstack's layer */
void read_shape(BoardIn& in, PadShapeFields& p) { take_name(in, kPadShapeNames, p.pad.shape); }

/* (layer "B.Cu" (shape rect) (size 8 6) (offset 0.5 0) (roundrect_rratio 0.25) (chamfer_ratio 0.2)
          (chamfer top_left) (rect_delta 0 0) (options (anchor rect)) (primitives …) (zone_connect -1)) */
constexpr auto kStackLayer = fields<BoardIn, PadShapeFields>({
    {"shape", read_shape},
    {"size", read_size<PadShapeFields>},
    {"offset", read_offset<PadShapeFields>},
    {"roundrect_rratio", pad_number<&Pad::roundrect_ratio>},
    {"chamfer_ratio", pad_number<&Pad::chamfer_ratio>},
    {"chamfer", read_chamfer<PadShapeFields>},
    {"rect_delta", read_delta<PadShapeFields>},
    {"options", read_options<PadShapeFields>},
    {"primitives", read_primitives<PadShapeFields>},
});

/* (mode front_inner_back), (mode custom): the layers listed have shapes of their own; the others
   keep the pad's as it is now */
void read_stack_mode(BoardIn&, PadFields& p) { p.stacked = true; }

/* (layer "B.Cu" …): without a mode, KiCad takes it for the pad's one shape on every layer */
void read_stack_layer(BoardIn& in, PadFields& p) {
    std::string layer = in.take_text();
    if (!p.stacked) {
        PadShapeFields own{p.pad, p.primitives, -1};
        read_fields(in, kStackLayer, own);
        return;
    }
    Pad shaped = p.pad;
    shaped.stack.clear();
    shaped.primitives.clear();
    p.pad.stack.push_back(PadOnLayer{std::move(layer), std::move(shaped)});
    PadShapeFields fields{p.pad.stack.back().pad, p.primitives, static_cast<int>(p.pad.stack.size()) - 1};
    read_fields(in, kStackLayer, fields);
}

constexpr auto kPadstack = fields<BoardIn, PadFields>({
    {"mode", read_stack_mode},
    {"layer", read_stack_layer},
});

/* (padstack (mode front_inner_back) (layer "Inner" (shape roundrect) (size 3 2)) (layer "B.Cu" (shape rect) (size 8 6))) */
void read_padstack(BoardIn& in, PadFields& p) { read_fields(in, kPadstack, p); }

/* (pad "1" smd roundrect (at -0.8 0 90) (size 0.9 1) (drill oval 0.4 0.6 (offset 0.1 0))
        (layers "*.Cu" "*.Mask") (roundrect_rratio 0.25) (net 2 "GND") (pintype "passive") (uuid "…")) */
constexpr auto kPad = fields<BoardIn, PadFields>({
    {"at", read_at},
    {"size", read_size<PadFields>},
    {"layers", read_layers},
    {"net", read_net},
    {"drill", read_drill},
    {"roundrect_rratio", pad_number<&Pad::roundrect_ratio>},  // 0.25 without
    {"chamfer_ratio", pad_number<&Pad::chamfer_ratio>},
    {"chamfer", read_chamfer<PadFields>},
    {"rect_delta", read_delta<PadFields>},
    {"options", read_options<PadFields>},
    {"primitives", read_primitives<PadFields>},
    {"padstack", read_padstack},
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

namespace {

// The fields only some shapes have, back to their defaults for the others.
void keep_shape_fields(Pad& pad) {
    if (pad.shape != PadShape::roundrect) pad.roundrect_ratio = 0.25;
    if (pad.shape != PadShape::rect && pad.shape != PadShape::roundrect) {
        pad.chamfer_ratio = 0;
        pad.chamfered = {};
    }
    if (pad.shape != PadShape::trapezoid) pad.delta_x = pad.delta_y = 0;
    if (pad.shape != PadShape::custom) pad.anchor = PadAnchor::circle;
}

// A custom shape's primitives of `layer` (-1: the pad's own) drawn at the
// copper's centre of the pad placed at `at`: polygons first, then lines,
// circles, arcs and rectangles, each kind in file order.
void draw_primitives(Pad& shaped, Point at, PadPrimitives& primitives, int layer, long version) {
    if (shaped.shape != PadShape::custom) return;
    static constexpr int kRank[] = {1, 4, 0, 2, 3};  // by ShapeKind
    std::stable_sort(primitives.begin(), primitives.end(), [](const PadPrimitive& a, const PadPrimitive& b) {
        return kRank[static_cast<int>(a.kind)] < kRank[static_cast<int>(b.kind)];
    });
    const Placement centre{{at.x + shaped.offset_x, at.y + shaped.offset_y}, 0};
    for (PadPrimitive& primitive : primitives) {
        if (primitive.layer != layer) continue;
        const GraphicFields& g = primitive.fields;
        auto shape = graphic_shape(primitive.kind, g, version, centre);
        if (!shape) continue;
        const double width = g.width.value_or(0.0);
        const bool filled = shape->closed && (g.fill == Fill::solid || !(width > 0));
        shaped.primitives.push_back(GraphicPath{std::move(shape->path), width, filled, shape->extent});
    }
}

}  // namespace

void place_pad(Pad& pad, bool copper, PadPrimitives&& primitives, const PadOwner& owner, long version) {
    const Point position = owner.at.place({pad.x, pad.y});
    pad.x = position.x;
    pad.y = position.y;
    keep_shape_fields(pad);
    if (pad.pad_type == PadType::thru_hole) copper = pad.on_front = pad.on_back = true;
    if (pad.pad_type == PadType::smd || pad.pad_type == PadType::connect) pad.drill = pad.drill_height = 0;
    if (pad.pad_type == PadType::np_thru_hole || !copper) pad.number.clear();
    place_sides(pad, owner.side);
    if (is_bare_hole(pad)) pad.on_front = pad.on_back = pad.outer_copper = false;
    draw_primitives(pad, position, primitives, -1, version);
    for (std::size_t layer = 0; layer < pad.stack.size(); ++layer) {
        Pad& shaped = pad.stack[layer].pad;
        keep_shape_fields(shaped);
        draw_primitives(shaped, position, primitives, static_cast<int>(layer), version);
    }
}

}  // namespace lumo
