/*
 * Writes a placed symbol as an SVG group, working from shapes, pins and texts that are already in
 * sheet coordinates. append_symbol draws the body first, then the pins, the library texts and the
 * fields, so that later items lie on top of filled shapes. Each visible pin becomes a group of its
 * own, whose line, decorations and texts are all laid out from one unit direction pointing into
 * the body. Field offsets are the exception to sheet coordinates: they are worked out in the
 * symbol's own frame and then turned with it. All functions append to the caller's string and keep
 * no state.
 */
#include "sch/symbol_drawing.h"

#include <cmath>

#include "common/svg_attributes.h"
#include "sch/schematic_colours.h"
#include "sch/svg_text.h"
#include "sch/symbol_reader.h"

namespace lumo {
namespace {

constexpr double kDefaultLine = 0.1524;  // KiCad's 6 mil
constexpr double kPinTextGap = 0.25;     // between a pin line and its name or number
constexpr double kInvertedRadius = 0.3175;

// A width of zero or less means the default; the pin drawing passes 0 for that reason.
void append_stroke(std::string& out, const char* colour, double width) {
    out += " stroke=\"";
    out += colour;
    out += '"';
    append_number_attribute(out, "stroke-width", width > 0 ? width : kDefaultLine);
}

void append_fill(std::string& out, FillKind fill, const char* colour) {
    out += fill == FillKind::outline      ? " fill=\"" + std::string(colour) + "\""
           : fill == FillKind::background ? " fill=\"" + std::string(kSymbolFill) + "\""
                                          : std::string(" fill=\"none\"");
}

Point unit(Point from, Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y, l = std::hypot(dx, dy);
    // A pin of zero length has no direction; pointing right avoids a division by zero and still
    // gives its texts a place.
    return l > 0 ? Point{dx / l, dy / l} : Point{1, 0};
}

void append_line(std::string& out, Point a, Point b, const char* colour, double width) {
    out += "<line";
    append_number_attribute(out, "x1", a.x);
    append_number_attribute(out, "y1", a.y);
    append_number_attribute(out, "x2", b.x);
    append_number_attribute(out, "y2", b.y);
    append_stroke(out, colour, width);
    out += "/>";
}

// The pin line from its connection point to the body, an inversion circle or
// a clock wedge at the body end.
void append_pin_line(std::string& out, const SymbolPin& pin, Point d) {
    // The shape is searched for parts of its name, so one that contains both "inverted" and
    // "clock" gets the circle and the wedge.
    const bool inverted = pin.shape.find("inverted") != std::string::npos;
    // The line stops a full circle short of the body. For a pin from x = 0 to 2.54 it ends at
    // 1.905, and the circle centred at 2.2225 fills the gap up to 2.54.
    const Point end = inverted ? Point{pin.to.x - d.x * 2 * kInvertedRadius, pin.to.y - d.y * 2 * kInvertedRadius} : pin.to;
    append_line(out, pin.from, end, kPinColour, 0);
    if (inverted) {
        out += "<circle";
        append_number_attribute(out, "cx", pin.to.x - d.x * kInvertedRadius);
        append_number_attribute(out, "cy", pin.to.y - d.y * kInvertedRadius);
        append_number_attribute(out, "r", kInvertedRadius);
        out += " fill=\"none\"";
        append_stroke(out, kPinColour, 0);
        out += "/>";
    }
    if (pin.shape.find("clock") != std::string::npos) {
        // The direction turned by a quarter: the wedge's base runs 0.5 to each side of the body
        // end, and its tip lies 0.5 inside the body.
        const Point n{-d.y, d.x};
        const double w = 0.5;
        out += "<path d=\"";
        append_polyline_path(out, {{pin.to.x + n.x * w, pin.to.y + n.y * w}, {pin.to.x + d.x * w, pin.to.y + d.y * w},
                                   {pin.to.x - n.x * w, pin.to.y - n.y * w}}, false);
        out += "\" fill=\"none\"";
        append_stroke(out, kSymbolColour, 0);
        out += "/>";
    }
}

// Name and number of a pin: with a name offset, the name beyond the body end
// and the number above the line; without, the name above and the number below.
void append_pin_texts(std::string& out, const PlacedSymbol& s, const SymbolPin& pin, Point d) {
    // The larger component decides, as turning by cosine and sine can leave a tiny remainder where
    // a zero is expected.
    const bool vertical = std::abs(d.y) > std::abs(d.x);
    // Across the line, "above" in the text's own frame: up for upright text, left for upward text.
    const Point above = vertical ? Point{-1, 0} : Point{0, -1};
    const Point middle{(pin.from.x + pin.to.x) / 2, (pin.from.y + pin.to.y) / 2};
    const bool outside = s.pin_name_offset <= 0;
    if (s.show_pin_names && !pin.name.empty()) {
        TextLook look{.size = pin.name_size, .vertical = vertical, .colour = kPinNameColour};
        Point at;
        if (outside) {
            look.v_align = 'b';
            at = {middle.x + above.x * kPinTextGap, middle.y + above.y * kPinTextGap};
        } else {
            // Makes the name grow into the body from either side. A pin that enters from the right
            // has d = (-1, 0), so its name is anchored at its end and extends to the left. Upward
            // text reads towards smaller y, hence d.y < 0.
            const bool forwards = vertical ? d.y < 0 : d.x > 0;  // the reading direction runs into the body
            look.h_align = forwards ? 'l' : 'r';
            at = {pin.to.x + d.x * s.pin_name_offset, pin.to.y + d.y * s.pin_name_offset};
        }
        append_text(out, pin.name, at, look);
    }
    if (s.show_pin_numbers && !pin.number.empty()) {
        // The number goes below only when a name really takes the place above the line; a negative
        // side flips the offset, and 't' hangs the digits from that point.
        const bool below = outside && s.show_pin_names && !pin.name.empty();
        const double side = below ? -kPinTextGap : kPinTextGap;
        append_text(out, pin.number, {middle.x + above.x * side, middle.y + above.y * side},
                    {.size = pin.number_size, .vertical = vertical, .v_align = below ? 't' : 'b', .colour = kPinNumberColour});
    }
}

void append_pin(std::string& out, const PlacedSymbol& s, const SymbolPin& pin, std::uint64_t net) {
    // Must come before the group is opened, so that a hidden pin leaves nothing behind.
    if (pin.hidden) return;
    out += "<g class=\"lumo-pin\"";
    append_text_attribute(out, "data-pin", pin.number);
    if (net != 0) append_net_attribute(out, static_cast<std::uint32_t>(net));
    out += '>';
    const Point d = unit(pin.from, pin.to);
    append_pin_line(out, pin, d);
    append_pin_texts(out, s, pin, d);
    out += "</g>";
}

// A direction given in the symbol's own frame (y down) turned as the symbol is.
Point turned(Point v, const PlacedSymbol& s) {
    // place expects y upwards, so y is negated first; taking away the symbol's position leaves
    // only the turn and mirror. At 90 degrees (1, 0) becomes (0, -1), so right turns into up.
    const Point p = place({v.x, -v.y}, s);
    return {p.x - s.x, p.y - s.y};
}

bool quarter_turned(const PlacedSymbol& s) {
    // 90, 270 and -90 all come out as 90, with a degree of tolerance. Mirroring doesn't matter, as
    // it never swaps upright and sideways.
    const double a = std::fmod(std::abs(s.angle), 180);
    return std::abs(a - 90) < 1;
}

// A field's text is centred in the box its justification gives it in the
// symbol's own frame, turned with the symbol; it reads upright or upwards.
void append_field(std::string& out, const PlacedSymbol& s, const SymbolField& field, const std::string& text,
                  const char* colour, const char* css_class) {
    const double w = text_width(text, field.style.size), h = field.style.size;
    const bool vertical_in_symbol = std::abs(std::fmod(std::abs(field.style.angle), 180) - 90) < 1;
    // Distance from the field's point to the centre of its box: a text 3.2 wide that starts at the
    // point has its centre 1.6 further along.
    const double along = field.style.h_align == 'l' ? w / 2 : field.style.h_align == 'r' ? -w / 2 : 0;
    const double across = field.style.v_align == 't' ? h / 2 : field.style.v_align == 'b' ? -h / 2 : 0;
    // For a text that reads upwards in the symbol, along means up (negative y) and across means
    // right.
    const Point offset = vertical_in_symbol ? Point{across, -along} : Point{along, across};
    const Point d = turned(offset, s);
    // The look keeps its centred alignment, since the offset already holds the justification. In a
    // symbol turned by 180 degrees a left-justified text thus stays readable and ends at its point
    // instead of starting there. It reads upwards when just one of field and symbol is at a
    // quarter turn; two quarter turns cancel out.
    append_text(out, text, {field.at.x + d.x, field.at.y + d.y},
                {.size = h, .vertical = vertical_in_symbol != quarter_turned(s), .colour = colour, .css_class = css_class,
                 .bold = field.style.bold, .italic = field.style.italic});
}

void append_fields(std::string& out, const PlacedSymbol& s, const std::string& reference) {
    for (const SymbolField& field : s.fields) {
        if (field.style.hidden || field.value.empty()) continue;
        // The reference drawn is the one passed in for this sheet, not the field's own value,
        // which here only decides whether anything is shown.
        if (field.name == "Reference")
            append_field(out, s, field, shown_reference(s, reference), kReferenceColour, "lumo-field-reference");
        else if (field.name == "Value")
            append_field(out, s, field, field.value, s.is_power ? kPowerNameColour : kValueColour, "lumo-field-value");
        else
            append_field(out, s, field, field.value, kValueColour, "lumo-field");
    }
}

void append_library_text(std::string& out, const PlacedSymbol& s, const PlacedText& text) {
    if (text.style.hidden) return;
    const bool vertical = (std::abs(std::fmod(std::abs(text.style.angle), 180) - 90) < 1) != quarter_turned(s);
    append_text(out, text.text, text.at, {.size = text.style.size, .vertical = vertical, .colour = kSymbolColour});
}

}  // namespace

// A circle needs one point and an arc three; this isn't checked here. Each case leaves its element
// open for the shared fill and stroke attributes.
void append_shape(std::string& out, const SymbolShape& shape, const char* colour) {
    switch (shape.kind) {
        case SymbolShape::Kind::circle:
            out += "<circle";
            append_number_attribute(out, "cx", shape.points[0].x);
            append_number_attribute(out, "cy", shape.points[0].y);
            append_number_attribute(out, "r", shape.radius);
            break;
        case SymbolShape::Kind::arc:
            out += "<path d=\"" + arc_path(shape.points[0], shape.points[1], shape.points[2]) + "\"";
            break;
        case SymbolShape::Kind::polyline:
            out += "<path d=\"";
            append_polyline_path(out, shape.points, false);
            out += "\"";
            break;
    }
    append_fill(out, shape.fill, colour);
    append_stroke(out, colour, shape.width);
    out += " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}

std::string shown_reference(const PlacedSymbol& s, const std::string& reference) {
    if (s.unit_count <= 1 || s.unit < 1) return reference;
    std::string shown = reference;
    // Letters count A to Z, then AA, with no zero digit, hence the u - 1. Each letter goes in
    // front of the ones before it: unit 28 of U1 first gives "U1B", then u = 1 gives "U1AB".
    for (int u = s.unit; u > 0; u = (u - 1) / 26) shown.insert(reference.size(), 1, static_cast<char>('A' + (u - 1) % 26));
    return shown;
}

void append_symbol(std::string& out, const PlacedSymbol& s, const std::string& reference,
                   const std::vector<std::uint64_t>& pin_nets) {
    out += s.is_power ? "<g class=\"lumo-symbol lumo-power\"" : "<g class=\"lumo-symbol\"";
    append_text_attribute(out, "data-ref", reference);
    out += '>';
    for (const SymbolShape& shape : s.shapes) append_shape(out, shape, kSymbolColour);
    // pin_nets runs parallel to s.pins, hidden pins included; pins past its end count as having no
    // net.
    for (std::size_t i = 0; i < s.pins.size(); ++i) append_pin(out, s, s.pins[i], i < pin_nets.size() ? pin_nets[i] : 0);
    for (const PlacedText& text : s.texts) append_library_text(out, s, text);
    append_fields(out, s, reference);
    out += "</g>";
}

}  // namespace lumo
