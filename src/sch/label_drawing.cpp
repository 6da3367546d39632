/*
 * Writes labels, notes and sheet boxes as SVG text appended to `out`. Label and pin outlines are
 * built in a frame whose first axis runs from the item's point towards its text: direction picks
 * that axis, frame_point maps to the page and append_along sets the text along it, so one
 * description of a shape serves all four directions. A group started by open_group is closed by
 * the function that called it. Net numbers come from the caller, 0 meaning no net.
 */
#include "sch/label_drawing.h"

#include <cmath>

#include "common/svg_attributes.h"
#include "sch/schematic_colours.h"
#include "sch/svg_text.h"

namespace lumo {
namespace {

constexpr double kLineWidth = 0.1524;

// The direction from a label's point towards its text: 0 right, 90 up, 180 left, 270 down.
Point direction(double angle) {
    // The page's y grows downwards, so up is {0, -1}. The remainder of a negative angle is
    // negative, hence the added 4: -90 gives -1, then index 3, down; 450 gives 5, then index 1,
    // up.
    const long quarter = std::lround(angle / 90.0) % 4;
    static constexpr Point kDirections[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    return kDirections[(quarter + 4) % 4];
}

// A point `along` the direction and `across` it (to the left of it) from `at`.
Point frame_point(Point at, Point u, double along, double across) {
    // With u = {0, -1}, a point 2 along and 1 across lands at {at.x - 1, at.y - 2}: up the page
    // and to the left.
    return {at.x + u.x * along + u.y * across, at.y + u.y * along - u.x * across};
}

void append_outline(std::string& out, Point at, Point u, const std::vector<Point>& frame, const char* colour) {
    std::vector<Point> points;
    for (Point p : frame) points.push_back(frame_point(at, u, p.x, p.y));
    if (!points.empty()) points.push_back(points.front());
    out += "<path d=\"";
    append_polyline_path(out, points, false);
    out += "\" fill=\"none\" stroke=\"";
    out += colour;
    out += '"';
    append_number_attribute(out, "stroke-width", kLineWidth);
    out += " stroke-linejoin=\"round\"/>";
}

bool is_input(const std::string& shape) { return shape == "input"; }
bool is_output(const std::string& shape) { return shape == "output"; }
bool is_both(const std::string& shape) { return shape == "bidirectional" || shape == "tri_state"; }

// The outline of a global label along its direction: a box around the text,
// pointed at the wire for inputs, at the far end for outputs, at both ends
// for both ways. Returns where the text's middle lies along the direction.
double global_outline(const NetLabel& label, double w, std::vector<Point>& frame) {
    const double h = label.style.size;
    const double margin = 0.375 * h;
    // For a height of 1.27 the margin is 0.476 and half is 1.264. An input label with w = 5 then
    // has length 6.105 and start 1.264, so the text's middle is at 4.316 and its near end at
    // 1.816.
    const double half = h / 2 + margin + kLineWidth;
    const double length = w + 2 * margin + kLineWidth;
    const double start = is_input(label.shape) || is_both(label.shape) ? half : 0;
    const double tip = is_output(label.shape) || is_both(label.shape) ? half : 0;
    // A start or tip of 0 leaves a point on a straight edge, which draws the same.
    frame = {{start, half}, {start + length, half}, {start + length + tip, 0}, {start + length, -half}, {start, -half}, {0, 0}};
    return start + length / 2;
}

// The small shape of a hierarchical label or sheet pin, one letter height
// long from the point: the way signals flow into the sheet it belongs to.
std::vector<Point> flow_shape(const std::string& shape, double h) {
    // An input has its tip at the point and an output at the far end; both ways have two tips, and
    // any other shape is a plain square.
    const double s = h / 2;
    if (is_input(shape)) return {{0, 0}, {s, s}, {2 * s, s}, {2 * s, -s}, {s, -s}};
    if (is_output(shape)) return {{0, s}, {s, s}, {2 * s, 0}, {s, -s}, {0, -s}};
    if (is_both(shape)) return {{0, 0}, {s, s}, {2 * s, 0}, {s, -s}};
    return {{0, s}, {2 * s, s}, {2 * s, -s}, {0, -s}};
}

void open_group(std::string& out, const char* css_class, std::uint64_t net) {
    out += "<g class=\"";
    out += css_class;
    out += '"';
    if (net != 0) append_net_attribute(out, static_cast<std::uint32_t>(net));
    out += '>';
}

// A text reading along `u` from `at` (upwards for vertical directions).
void append_along(std::string& out, const std::string& text, Point at, Point u, double size, char v_align,
                  const char* colour) {
    // The exact comparison works because direction returns only whole components. Text reads
    // rightwards or upwards whichever way the label points: for left and down it is anchored at
    // its end, so it still stretches away from the point.
    const bool vertical = u.x == 0;
    const bool forwards = vertical ? u.y < 0 : u.x > 0;
    append_text(out, text, at, {.size = size, .vertical = vertical, .h_align = forwards ? 'l' : 'r', .v_align = v_align,
                                .colour = colour});
}

}  // namespace

void append_label(std::string& out, const NetLabel& label, std::uint64_t net) {
    const Point at{label.x, label.y};
    const Point u = direction(label.angle);
    const double h = label.style.size;
    switch (label.kind) {
        // Leaves before a group is opened, as the closing tag at the end would have nothing to
        // close.
        case LabelKind::power: return;
        case LabelKind::local: {
            open_group(out, "lumo-label lumo-label-local", net);
            // Just above the wire, in the text's own frame.
            const double lift = 0.15 * h + kLineWidth;
            // Vertical text reads upwards, so its upper side faces left on the page. At height
            // 1.27 the lift is 0.343.
            const Point above = u.x == 0 ? Point{-lift, 0} : Point{0, -lift};
            append_along(out, label.name, {at.x + above.x, at.y + above.y}, u, h, 'b', kLocalLabelColour);
            break;
        }
        case LabelKind::global: {
            open_group(out, "lumo-label lumo-label-global", net);
            std::vector<Point> frame;
            const double w = text_width(label.name, h);
            const double middle = global_outline(label, w, frame);
            append_outline(out, at, u, frame, kGlobalLabelColour);
            // The anchor is the end of the text nearest the wire, half its width back from the
            // middle. The box was sized with the same w, so the two must change together.
            append_along(out, label.name, frame_point(at, u, middle - w / 2, 0), u, h, 'c', kGlobalLabelColour);
            break;
        }
        case LabelKind::hierarchical: {
            open_group(out, "lumo-label lumo-label-hierarchical", net);
            append_outline(out, at, u, flow_shape(label.shape, h), kHierarchicalLabelColour);
            append_along(out, label.name, frame_point(at, u, h + 0.3 * h, 0), u, h, 'c', kHierarchicalLabelColour);
            break;
        }
    }
    out += "</g>";
}

void append_no_connect(std::string& out, Point at) {
    constexpr double s = 0.635;
    out += "<path class=\"lumo-no-connect\" d=\"";
    append_polyline_path(out, {{at.x - s, at.y - s}, {at.x + s, at.y + s}}, false);
    append_polyline_path(out, {{at.x - s, at.y + s}, {at.x + s, at.y - s}}, false);
    out += "\" fill=\"none\" stroke=\"";
    out += kNoConnectColour;
    out += "\" stroke-width=\"0.18\"/>";
}

// Sheet texts are anchored at their point by their justification.
void append_note(std::string& out, const PlacedText& text) {
    // True within a degree of 90 or 270, of either sign: 270 leaves 90, while 180 leaves 0 and
    // counts as horizontal.
    const bool vertical = std::abs(std::fmod(std::abs(text.style.angle), 180) - 90) < 1;
    append_text(out, text.text, text.at,
                {.size = text.style.size, .vertical = vertical, .h_align = text.style.h_align,
                 .v_align = text.style.v_align, .colour = kNoteColour, .css_class = "lumo-note",
                 .bold = text.style.bold, .italic = text.style.italic});
}

void append_text_box(std::string& out, const TextBox& box) {
    // A negative border draws no rectangle, 0 takes the default line width and a positive one is
    // the width itself.
    if (box.border >= 0) {
        out += "<rect class=\"lumo-text-box\"";
        // The size may be negative, when the anchor is not the top left corner; SVG needs that
        // corner and a width and height that are not negative.
        append_number_attribute(out, "x", std::min(box.text.at.x, box.text.at.x + box.size.x));
        append_number_attribute(out, "y", std::min(box.text.at.y, box.text.at.y + box.size.y));
        append_number_attribute(out, "width", std::abs(box.size.x));
        append_number_attribute(out, "height", std::abs(box.size.y));
        out += " fill=\"none\" stroke=\"";
        out += kNoteColour;
        out += '"';
        append_number_attribute(out, "stroke-width", box.border > 0 ? box.border : kLineWidth);
        out += "/>";
    }
    const double margin = 0.3 * box.text.style.size + 0.3;
    append_text(out, box.text.text, {box.text.at.x + margin, box.text.at.y + margin},
                {.size = box.text.style.size, .h_align = 'l', .v_align = 't', .colour = kNoteColour,
                 .css_class = "lumo-note", .bold = box.text.style.bold, .italic = box.text.style.italic});
}

void append_sheet_box(std::string& out, const SheetBox& box, const std::string& path,
                      const std::vector<std::uint64_t>& pin_nets) {
    out += "<g class=\"lumo-sheet-box\"";
    append_text_attribute(out, "data-sheet-path", path);
    out += "><rect";
    append_number_attribute(out, "x", box.at.x);
    append_number_attribute(out, "y", box.at.y);
    append_number_attribute(out, "width", box.size.x);
    append_number_attribute(out, "height", box.size.y);
    out += " fill=\"";
    out += kSheetFill;
    out += "\" stroke=\"";
    out += kSheetColour;
    out += "\" stroke-width=\"0.2\"/>";
    for (const SymbolField& field : box.fields) {
        if (field.style.hidden) continue;
        // The file name comes under either of two property names; any other visible field is drawn
        // in the manner of the sheet's name.
        const bool is_file = field.name == "Sheetfile" || field.name == "Sheet file";
        const bool vertical = std::abs(std::fmod(std::abs(field.style.angle), 180) - 90) < 1;
        append_text(out, is_file ? "File: " + field.value : field.value, field.at,
                    {.size = field.style.size, .vertical = vertical, .h_align = field.style.h_align,
                     .v_align = field.style.v_align, .colour = is_file ? kValueColour : kSheetColour,
                     .css_class = is_file ? "lumo-sheet-file" : "lumo-sheet-name"});
    }
    for (std::size_t i = 0; i < box.pins.size(); ++i) {
        const SheetPin& pin = box.pins[i];
        // `pin_nets` runs parallel to box.pins; a pin past its end is drawn without a net.
        open_group(out, "lumo-sheet-pin", i < pin_nets.size() ? pin_nets[i] : 0);
        // The pin's angle points out of the box; its shape and name lie inside.
        const Point u = direction(pin.angle + 180);
        // Seen from inside the box the flow turns round: an input pin takes the output shape,
        // whose tip is at the far end and so points into the box. The remaining shapes look the
        // same from both ends.
        const std::string flow = is_input(pin.shape) ? "output" : is_output(pin.shape) ? "input" : pin.shape;
        append_outline(out, pin.at, u, flow_shape(flow, pin.style.size), kSheetColour);
        append_along(out, pin.name, frame_point(pin.at, u, 1.3 * pin.style.size, 0), u, pin.style.size, 'c', kSheetColour);
        out += "</g>";
    }
    out += "</g>";
}

}  // namespace lumo
