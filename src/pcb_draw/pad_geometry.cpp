#include "pcb_draw/pad_geometry.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "common/svg_attributes.h"
#include "pcb_draw/pad_outline.h"

namespace lumo {
namespace {

bool is_turned(const Pad& pad) { return std::fabs(pad.rotation) > 0.01; }

// "rotate(-r x y)": SVG turns clockwise on screen, KiCad counter-clockwise.
void append_rotate(std::string& out, const Pad& pad) {
    out += "rotate(";
    append_fixed3(out, -pad.rotation);
    out += ' ';
    append_point(out, pad.x, pad.y);
    out += ')';
}

void append_circle(std::string& out, std::string_view lead, Point centre, double r, std::string_view tail) {
    out += "<circle";
    out += lead;
    append_number_attribute(out, "cx", centre.x);
    append_number_attribute(out, "cy", centre.y);
    append_number_attribute(out, "r", r);
    out += tail;
    out += "/>";
}

// A w x h <rect> centred on `centre`, rounded by `radius` when it is positive;
// `extra` before the tail.
void append_rect(std::string& out, std::string_view lead, Point centre, double w, double h, double radius,
                 std::string_view extra, std::string_view tail) {
    out += "<rect";
    out += lead;
    append_number_attribute(out, "x", centre.x - w / 2);
    append_number_attribute(out, "y", centre.y - h / 2);
    append_number_attribute(out, "width", w);
    append_number_attribute(out, "height", h);
    if (radius > 0) append_number_attribute(out, "rx", radius);
    out += extra;
    out += tail;
    out += "/>";
}

void append_path(std::string& out, std::string_view lead, const std::string& d, std::string_view tail) {
    out += "<path";
    out += lead;
    out += " d=\"";
    out += d;
    out += '"';
    out += tail;
    out += "/>";
}

// Filled: the fill, and its width stroked around it. Not filled: the width
// stroked along the path.
void append_primitive(std::string& out, const GraphicPath& g, const PadPaint& paint) {
    std::string tail(g.filled ? paint.fill : std::string_view(" fill=\"none\""));
    if (g.width > 0 || !g.filled) {
        tail += " stroke=\"";
        tail += paint.line;
        tail += '"';
        append_number_attribute(tail, "stroke-width", g.width);
        tail += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    }
    append_path(out, paint.lead, g.path, tail);
}

bool is_chamfered(const Pad& pad) {
    return std::any_of(pad.chamfered.begin(), pad.chamfered.end(), [](bool c) { return c; });
}

double smaller_side(const Pad& pad) { return std::fmin(pad.width, pad.height); }

// A rectangle rounded by `radius`, as a path when any corner is chamfered.
void append_rect_body(std::string& out, const Pad& pad, Point centre, double radius, const PadPaint& paint) {
    if (is_chamfered(pad)) append_path(out, paint.lead, chamfered_rect_path(pad, centre, radius), paint.fill);
    else append_rect(out, paint.lead, centre, pad.width, pad.height, radius, "", paint.fill);
}

void circle_body(std::string& out, const Pad& pad, Point centre, const PadPaint& paint) {
    append_circle(out, paint.lead, centre, smaller_side(pad) / 2, paint.fill);
}

void oval_body(std::string& out, const Pad& pad, Point centre, const PadPaint& paint) {
    append_rect(out, paint.lead, centre, pad.width, pad.height, smaller_side(pad) / 2, "", paint.fill);
}

void roundrect_body(std::string& out, const Pad& pad, Point centre, const PadPaint& paint) {
    const double smaller = smaller_side(pad);
    append_rect_body(out, pad, centre, std::clamp(pad.roundrect_ratio * smaller, 0.0, smaller / 2), paint);
}

void trapezoid_body(std::string& out, const Pad& pad, Point centre, const PadPaint& paint) {
    append_path(out, paint.lead, trapezoid_path(pad, centre), paint.fill);
}

void custom_body(std::string& out, const Pad& pad, Point centre, const PadPaint& paint) {
    if (pad.anchor == "rect") append_rect(out, paint.lead, centre, pad.width, pad.height, 0, "", paint.fill);
    else append_circle(out, paint.lead, centre, pad.width / 2, paint.fill);
    for (const GraphicPath& g : pad.primitives) append_primitive(out, g, paint);
}

void rect_body(std::string& out, const Pad& pad, Point centre, const PadPaint& paint) {
    append_rect_body(out, pad, centre, 0, paint);
}

using BodyWriter = void (*)(std::string&, const Pad&, Point, const PadPaint&);

struct ShapeBody {
    std::string_view shape;
    BodyWriter write;
};

// Every other shape ("rect" and any unknown one) is a rectangle.
constexpr ShapeBody kBodies[] = {
    {"circle", circle_body},       {"oval", oval_body},     {"roundrect", roundrect_body},
    {"trapezoid", trapezoid_body}, {"custom", custom_body},
};

BodyWriter body_writer(std::string_view shape) {
    for (const ShapeBody& body : kBodies)
        if (body.shape == shape) return body.write;
    return rect_body;
}

}  // namespace

void append_pad_shape(std::string& out, const Pad& pad, const PadPaint& paint) {
    const bool turned = is_turned(pad);
    if (turned) {
        out += "<g transform=\"";
        append_rotate(out, pad);
        out += "\">";
    }
    body_writer(pad.shape)(out, pad, Point{pad.x + pad.offset_x, pad.y + pad.offset_y}, paint);
    if (turned) out += "</g>";
}

void append_pad_identity(std::string& out, const Pad& pad, char side) {
    append_net_attribute(out, pad.net);
    append_text_attribute(out, "data-ref", pad.reference);
    append_text_attribute(out, "data-pad", pad.number);
    out += " data-size=\"";
    append_fixed3(out, pad.width);
    out += "\u00d7";
    append_fixed3(out, pad.height);
    out += '"';
    append_text_attribute(out, "data-shape", pad.shape);
    out += " data-side=\"";
    out += side;
    out += '"';
}

bool pad_has_hole(const Pad& pad) {
    return (pad.pad_type == "thru_hole" || pad.pad_type == "np_thru_hole") && pad.drill > 0;
}

void append_pad_hole(std::string& out, const Pad& pad, std::string_view lead, std::string_view tail) {
    const Point at{pad.x, pad.y};
    const double height = pad.drill_height > 0 ? pad.drill_height : pad.drill;
    if (std::fabs(height - pad.drill) < 1e-9) {
        append_circle(out, lead, at, pad.drill / 2, tail);
        return;
    }
    std::string turn;
    if (is_turned(pad)) {
        turn = " transform=\"";
        append_rotate(turn, pad);
        turn += '"';
    }
    append_rect(out, lead, at, pad.drill, height, std::fmin(pad.drill, height) / 2, turn, tail);
}

}  // namespace lumo
