#include "pcb_draw/board_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/svg_buffer.h"

namespace lumo {

namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find('\n', from);
        if (at == std::string_view::npos) break;
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    lines.push_back(text.substr(from));
    return lines;
}

std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The transform of a text: the turn about its anchor, and for the back a
// mirror about the anchor's x after it.
void append_text_transform(SvgBuffer& to, const BoardText& t) {
    if (t.side == 'B') {
        to.number("translate(", 2 * t.x);
        to.text(" 0) scale(-1 1) ");
    }
    to.text("rotate(");
    to.fixed2(-t.angle);
    to.number(" ", t.x);
    to.number(" ", t.y);
    to.text(")");
}

// "<g transform=\"[mirror ]rotate(…)\" style=\"pointer-events:none\">": back-side
// texts mirror about their anchor's x.
void open_text_group(SvgBuffer& to, const BoardText& t) {
    to.text("<g transform=\"");
    append_text_transform(to, t);
    to.text("\" style=\"pointer-events:none\">");
}

// How the letters are painted: the font size, the fill, and for copper text
// KiCad's stroke font imitated: regular weight, whose strokes are about as
// thick as KiCad's, each line stretched to the width KiCad's letters take.
struct Lettering {
    double font_size = 1;
    std::string_view fill;
    double advance = 0;  // per character; 0 keeps the font's own widths
};

// The text element from its position on (the caller writes "<text" and any
// attributes before it), centred on the anchor's y; `close` ends the fill
// attribute and the start tag. A single line of a text without a given
// advance is the element's own content, else each line is a tspan.
void append_text_element(SvgBuffer& to, const BoardText& t, const Lettering& l, std::string_view close) {
    const double fs = l.font_size;
    const auto lines = split_lines(t.text);
    const double n = static_cast<double>(lines.size());
    const double lh = 1.12 * fs;
    to.number(" x=\"", t.x);
    to.number("\" y=\"", t.y);
    to.text("\" text-anchor=\"");
    to.text(t.anchor);
    to.number("\" dominant-baseline=\"central\" font-size=\"", fs);
    to.text(t.bold ? "\" font-weight=\"700\"" : l.advance > 0 ? "\" font-weight=\"400\"" : "\" font-weight=\"600\"");
    to.text(" fill=\"");
    to.text(l.fill);
    to.text(close);
    if (lines.size() == 1 && l.advance <= 0) {
        to.escaped(lines[0]);
        to.text("</text>");
        return;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double dy = i == 0 ? ((n - 1) * -0.5) * lh : lh;
        to.number("<tspan x=\"", t.x);
        to.number("\" dy=\"", dy);
        if (l.advance > 0 && !lines[i].empty()) {
            to.number("\" textLength=\"", l.advance * static_cast<double>(code_points(lines[i])));
            to.text("\" lengthAdjust=\"spacingAndGlyphs");
        }
        to.text("\">");
        to.escaped(lines[i]);
        to.text("</tspan>");
    }
    to.text("</text>");
}

double font_size(const BoardText& t) { return std::fmax(t.height * 1.05, 0.4); }

// The letters of a silkscreen plate take the board's own colour, so they read
// as cut out of the plate. A mask would cut them out for real, but every mask
// is a layer of its own for the browser, and thousands of them make each
// repaint of a big board slow.
constexpr std::string_view kLetterFill = "#161b22";

}  // namespace

std::string render_copper_text(const BoardText& t, std::string_view colour) {
    std::string out;
    SvgBuffer to(out);
    open_text_group(to, t);
    to.text("<text");
    // KiCad's capitals stand the full character height; a sans-serif capital
    // is about 0.72 of its font size. Its letters advance about 0.83 of the
    // character width.
    append_text_element(to, t, {std::fmax(t.height / 0.72, 0.4), colour, 0.83 * t.width},
                        "\" font-family=\"ui-sans-serif,system-ui,sans-serif\">");
    to.text("</g>");
    to.flush();
    return out;
}

TextPlate text_plate(const BoardText& t) {
    const double fs = font_size(t);
    const double lh = 1.12 * fs;
    const auto lines = split_lines(t.text);
    std::size_t widest = 1;
    for (auto line : lines) widest = std::max(widest, code_points(line));
    const double n = static_cast<double>(lines.size());
    const double w = 0.58 * fs * static_cast<double>(widest) + 0.34 * fs;
    const double h = lh * n + 0.16 * fs;
    const double p = 0.16 * fs;
    const std::string_view anchor = t.anchor;  // compared without a call to memcmp
    const double bx = anchor == "start" ? t.x - p : anchor == "end" ? t.x - w + p : t.x - w / 2;
    return {bx, t.y - h / 2, w, h, std::fmin(0.22 * fs, h / 2)};
}

void append_text_plate(std::string& out, const BoardText& t, const TextPlate& plate) {
    constexpr double kRadiansPerDegree = 0.017453292519943295;
    const double turn = -t.angle * kRadiansPerDegree, c = std::cos(turn), s = std::sin(turn);
    const double r = plate.radius, x0 = plate.x + r, x1 = plate.x + plate.width - r;
    const double y0 = plate.y + r, y1 = plate.y + plate.height - r;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    SvgBuffer to(out);
    for (int k = 0; k < 4; ++k) {
        const double dx = corners[k][0] - t.x, dy = corners[k][1] - t.y;
        const double x = t.x + dx * c - dy * s;
        to.number(k == 0 ? "M" : "L", t.side == 'B' ? 2 * t.x - x : x);
        to.number(" ", t.y + dx * s + dy * c);
    }
    to.text("Z");
}

void append_board_text(std::string& out, const BoardText& t) {
    SvgBuffer to(out);
    to.text("<text transform=\"");
    append_text_transform(to, t);
    to.text("\" pointer-events=\"none\"");
    append_text_element(to, t, {font_size(t), kLetterFill}, "\">");
}

}  // namespace lumo
