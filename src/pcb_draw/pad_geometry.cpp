/*
 * Turns a pad into SVG: its copper, its hole and its identity attributes. The copper's shape picks
 * a body writer from a table, and that writer places the element around the pad's position plus
 * its offset. A turned pad is handled in one of two ways: append_pad_shape wraps the body in a
 * rotated group, while append_pad_element hands the turn down to the single element. Holes are
 * written apart from the copper, so they carry their own turn. For a layer with its own padstack
 * shape, pad_on_layer supplies the pad to draw.
 */
#include "pcb_draw/pad_geometry.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "common/svg_buffer.h"
#include "pcb_draw/pad_outline.h"

namespace lumo {
namespace {

// Turns of 0.01 degrees or less, either way, are drawn as none, which spares the transform.
bool is_turned(const Pad& pad) { return std::fabs(pad.rotation) > 0.01; }

// "rotate(-r x y)": SVG turns clockwise on screen, KiCad counter-clockwise.
void append_rotate(SvgBuffer& to, const Pad& pad) {
    // The pivot is the pad's position, not the copper's centre, so an offset swings round with the
    // turn: a pad at (10, 20) with offset (1, 0) and rotation 90 has its copper centred on (10,
    // 19).
    to.text("rotate(");
    to.number(-pad.rotation);
    to.text(" ");
    to.number(pad.x);
    to.text(" ");
    to.number(pad.y);
    to.text(")");
}

// ' transform="rotate(-r x y)"' when `turn` names a pad, else nothing.
void append_turn(SvgBuffer& to, const Pad* turn) {
    if (!turn) return;
    to.text(" transform=\"");
    append_rotate(to, *turn);
    to.text("\"");
}

// The turn matters even for a circle, because an offset centre moves about the pad's position.
void append_circle(SvgBuffer& to, std::string_view lead, Point centre, double r, std::string_view tail,
                   const Pad* turn = nullptr) {
    to.text("<circle");
    to.text(lead);
    to.number(" cx=\"", centre.x);
    to.number("\" cy=\"", centre.y);
    to.number("\" r=\"", r);
    to.text("\"");
    append_turn(to, turn);
    to.text(tail);
    to.text("/>");
}

// A w x h <rect> centred on `centre`, rounded by `radius` when it is positive;
// the pad's turn (for a slot) before the tail when `turn` says so.
void append_rect(SvgBuffer& to, std::string_view lead, Point centre, double w, double h, double radius,
                 std::string_view tail, const Pad* turn = nullptr) {
    to.text("<rect");
    to.text(lead);
    to.number(" x=\"", centre.x - w / 2);
    to.number("\" y=\"", centre.y - h / 2);
    to.number("\" width=\"", w);
    to.number("\" height=\"", h);
    // With no ry given, SVG uses rx for both directions, so the corners stay circular.
    if (radius > 0) to.number("\" rx=\"", radius);
    to.text("\"");
    append_turn(to, turn);
    to.text(tail);
    to.text("/>");
}

// Leaves the element open, so the caller adds its paint and the closing "/>".
void append_path(SvgBuffer& to, std::string_view lead, std::string_view d) {
    to.text("<path");
    to.text(lead);
    to.text(" d=\"");
    to.text(d);
    to.text("\"");
}

// Filled: the fill, and its width stroked around it. Not filled: the width
// stroked along the path.
void append_primitive(SvgBuffer& to, const GraphicPath& g, const PadPaint& paint) {
    append_path(to, paint.lead, g.path);
    to.text(g.filled ? paint.fill : std::string_view(" fill=\"none\""));
    // A filled primitive of width 0 gets no stroke at all, while an unfilled one always gets its
    // stroke attributes, whatever its width.
    if (g.width > 0 || !g.filled) {
        to.text(" stroke=\"");
        to.text(paint.line);
        to.number("\" stroke-width=\"", g.width);
        to.text("\" stroke-linecap=\"round\" stroke-linejoin=\"round\"");
    }
    to.text("/>");
}

bool is_chamfered(const Pad& pad) {
    return std::any_of(pad.chamfered.begin(), pad.chamfered.end(), [](bool c) { return c; });
}

double smaller_side(const Pad& pad) { return std::fmin(pad.width, pad.height); }

// A path body: the outline `d` filled. Each body is turned by `turn`'s
// rotation when it names a pad.
void append_path_body(SvgBuffer& to, std::string_view d, const PadPaint& paint, const Pad* turn) {
    append_path(to, paint.lead, d);
    append_turn(to, turn);
    to.text(paint.fill);
    to.text("/>");
}

// A rectangle rounded by `radius`, as a path when any corner is chamfered.
void append_rect_body(SvgBuffer& to, const Pad& pad, Point centre, double radius, const PadPaint& paint,
                      const Pad* turn) {
    // Only rect and roundrect pads come through here, so chamfer flags on other shapes have no
    // effect.
    if (is_chamfered(pad)) append_path_body(to, chamfered_rect_path(pad, centre, radius), paint, turn);
    else append_rect(to, paint.lead, centre, pad.width, pad.height, radius, paint.fill, turn);
}

void circle_body(SvgBuffer& to, const Pad& pad, Point centre, const PadPaint& paint, const Pad* turn) {
    // A 1.2 x 1.0 pad gives a circle of radius 0.5.
    append_circle(to, paint.lead, centre, smaller_side(pad) / 2, paint.fill, turn);
}

void oval_body(SvgBuffer& to, const Pad& pad, Point centre, const PadPaint& paint, const Pad* turn) {
    // Rounding by half the smaller side makes the short ends half circles: a 2 x 1 pad gets radius
    // 0.5, and a square one becomes a circle.
    append_rect(to, paint.lead, centre, pad.width, pad.height, smaller_side(pad) / 2, paint.fill, turn);
}

void roundrect_body(SvgBuffer& to, const Pad& pad, Point centre, const PadPaint& paint, const Pad* turn) {
    const double smaller = smaller_side(pad);
    // With a smaller side of 1.0, a ratio of 0.25 gives radius 0.25, and 0.7 is held to 0.5; a
    // negative ratio gives square corners.
    append_rect_body(to, pad, centre, std::clamp(pad.roundrect_ratio * smaller, 0.0, smaller / 2), paint, turn);
}

void trapezoid_body(SvgBuffer& to, const Pad& pad, Point centre, const PadPaint& paint, const Pad* turn) {
    append_path_body(to, trapezoid_path(pad, centre), paint, turn);
}

// The anchor and the primitives; only an anchor alone is ever turned by itself.
void custom_body(SvgBuffer& to, const Pad& pad, Point centre, const PadPaint& paint, const Pad* turn) {
    // A circular anchor takes its radius from the width alone; the height plays no part.
    if (pad.anchor == PadAnchor::rect) append_rect(to, paint.lead, centre, pad.width, pad.height, 0, paint.fill, turn);
    else append_circle(to, paint.lead, centre, pad.width / 2, paint.fill, turn);
    // The primitives get neither the centre nor the turn, so their paths must already be placed on
    // the board as for an unturned pad; a surrounding group has to do the turning.
    for (const GraphicPath& g : pad.primitives) append_primitive(to, g, paint);
}

void rect_body(SvgBuffer& to, const Pad& pad, Point centre, const PadPaint& paint, const Pad* turn) {
    append_rect_body(to, pad, centre, 0, paint, turn);
}

using BodyWriter = void (*)(SvgBuffer&, const Pad&, Point, const PadPaint&, const Pad*);

// By PadShape.
constexpr BodyWriter kBodies[] = {circle_body, rect_body, oval_body, trapezoid_body, roundrect_body, custom_body};
// This checks only the number of writers; their order must be kept equal to PadShape's by hand.
static_assert(std::size(kBodies) == std::size(kPadShapeNames));

BodyWriter body_writer(PadShape shape) { return kBodies[static_cast<std::size_t>(shape)]; }

}  // namespace

void append_pad_shape(SvgBuffer& to, const Pad& pad, const PadPaint& paint) {
    const bool turned = is_turned(pad);
    if (turned) {
        to.text("<g transform=\"");
        append_rotate(to, pad);
        to.text("\">");
    }
    // The group already turns the body, so no turn is passed; passing the pad as well would turn
    // it twice.
    body_writer(pad.shape)(to, pad, Point{pad.x + pad.offset_x, pad.y + pad.offset_y}, paint, nullptr);
    if (turned) to.text("</g>");
}

bool pad_is_one_element(const Pad& pad) { return pad.shape != PadShape::custom || pad.primitives.empty(); }

// Call this only when pad_is_one_element holds: on a turned custom pad with primitives the anchor
// would turn and the primitives would not.
void append_pad_element(SvgBuffer& to, const Pad& pad, const PadPaint& paint) {
    body_writer(pad.shape)(to, pad, Point{pad.x + pad.offset_x, pad.y + pad.offset_y}, paint,
                           is_turned(pad) ? &pad : nullptr);
}

void append_pad_identity(SvgBuffer& to, const Pad& pad, std::string_view reference, char side) {
    to.count(" data-net=\"", pad.net);
    to.text("\"");
    to.text_attribute("data-ref", reference);
    to.text_attribute("data-pad", pad.number);
    // The size is the pad's own width and height before any turn, so a pad rotated by 90 degrees
    // still reports them in that order.
    to.number(" data-size=\"", pad.width);
    to.number("\u00d7", pad.height);
    to.text("\"");
    to.text_attribute("data-shape", kPadShapeNames[static_cast<std::size_t>(pad.shape)]);
    to.text(" data-side=\"");
    to.text(std::string_view(&side, 1));
    to.text("\"");
}

// The result refers either to the given pad or to `scratch`, so it holds only until `scratch` is
// reused. `scratch` must not be the pad itself, since clearing its stack would destroy the entry
// being read. The first stack entry naming the layer wins.
const Pad& pad_on_layer(const Pad& pad, std::string_view layer, Pad& scratch) {
    for (const PadOnLayer& on : pad.stack) {
        if (on.layer != layer) continue;
        const Pad& shaped = on.pad;
        // Position, rotation, net, number and drill stay those of the base pad; only the fields
        // copied below come from the layer. A new field that affects the copper's shape needs a
        // line here too, or the layer would show the base pad's value.
        scratch = pad;
        scratch.stack.clear();
        scratch.shape = shaped.shape;
        scratch.width = shaped.width;
        scratch.height = shaped.height;
        scratch.offset_x = shaped.offset_x;
        scratch.offset_y = shaped.offset_y;
        scratch.roundrect_ratio = shaped.roundrect_ratio;
        scratch.chamfer_ratio = shaped.chamfer_ratio;
        scratch.chamfered = shaped.chamfered;
        scratch.delta_x = shaped.delta_x;
        scratch.delta_y = shaped.delta_y;
        scratch.anchor = shaped.anchor;
        scratch.primitives = shaped.primitives;
        return scratch;
    }
    return pad;
}

bool pad_has_hole(const Pad& pad) {
    return (pad.pad_type == PadType::thru_hole || pad.pad_type == PadType::np_thru_hole) && pad.drill > 0;
}

void append_pad_hole(SvgBuffer& to, const Pad& pad, std::string_view lead, std::string_view tail) {
    const Point at{pad.x, pad.y};
    // A drill height of zero or less means a round hole as wide as the drill.
    const double height = pad.drill_height > 0 ? pad.drill_height : pad.drill;
    if (std::fabs(height - pad.drill) < 1e-9) {
        // The circle is centred on the pivot, without the copper's offset, so a turn would not
        // change it.
        append_circle(to, lead, at, pad.drill / 2, tail);
        return;
    }
    // A drill of 1.0 with height 2.0 gives a slot with corner radius 0.5. It turns itself because
    // it is written outside the copper's rotated group.
    append_rect(to, lead, at, pad.drill, height, std::fmin(pad.drill, height) / 2, tail, is_turned(pad) ? &pad : nullptr);
}

}  // namespace lumo
