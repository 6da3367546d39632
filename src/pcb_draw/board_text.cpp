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
        const std::size_t at = text.find("\\n", from);
        if (at == std::string_view::npos) break;
        lines.push_back(text.substr(from, at - from));
        from = at + 2;
    }
    lines.push_back(text.substr(from));
    return lines;
}

std::size_t code_points(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

struct Plate {
    double x, y, width, height, rx;
};

void append_plate(SvgBuffer& to, const Plate& plate, std::string_view fill) {
    to.number("<rect x=\"", plate.x);
    to.number("\" y=\"", plate.y);
    to.number("\" width=\"", plate.width);
    to.number("\" height=\"", plate.height);
    to.number("\" rx=\"", plate.rx);
    to.text("\" fill=\"");
    to.text(fill);
    to.text("\"/>");
}

// "<g transform=\"[mirror ]rotate(…)\" style=\"pointer-events:none\">": back-side
// texts mirror about their anchor's x.
void open_text_group(SvgBuffer& to, const BoardText& t) {
    to.text("<g transform=\"");
    if (t.side == 'B') {
        to.number("translate(", 2 * t.x);
        to.text(" 0) scale(-1 1) ");
    }
    to.text("rotate(");
    to.fixed2(-t.angle);
    to.number(" ", t.x);
    to.number(" ", t.y);
    to.text(")\" style=\"pointer-events:none\">");
}

// The text element, one tspan per line, centred on the anchor's y.
// How the letters are painted: the font size, the fill, and for copper text
// KiCad's stroke font imitated: regular weight, whose strokes are about as
// thick as KiCad's, each line stretched to the width KiCad's letters take.
struct Lettering {
    double font_size = 1;
    std::string_view fill;
    double advance = 0;  // per character; 0 keeps the font's own widths
};

void append_text_element(SvgBuffer& to, const BoardText& t, const Lettering& l) {
    const double fs = l.font_size;
    const auto lines = split_lines(t.text);
    const double n = static_cast<double>(lines.size());
    const double lh = 1.12 * fs;
    to.number("<text x=\"", t.x);
    to.number("\" y=\"", t.y);
    to.text("\" text-anchor=\"");
    to.text(t.anchor);
    to.number("\" dominant-baseline=\"central\" font-size=\"", fs);
    to.text(t.bold ? "\" font-weight=\"700\"" : l.advance > 0 ? "\" font-weight=\"400\"" : "\" font-weight=\"600\"");
    to.text(" fill=\"");
    to.text(l.fill);
    to.text("\" font-family=\"ui-sans-serif,system-ui,sans-serif\">");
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
    // KiCad's capitals stand the full character height; a sans-serif capital
    // is about 0.72 of its font size. Its letters advance about 0.83 of the
    // character width.
    append_text_element(to, t, {std::fmax(t.height / 0.72, 0.4), colour, 0.83 * t.width});
    to.text("</g>");
    to.flush();
    return out;
}

void append_board_text(std::string& out, const BoardText& t) {
    const double fs = font_size(t);
    const auto lines = split_lines(t.text);
    const double n = static_cast<double>(lines.size());
    const double lh = 1.12 * fs;

    std::size_t widest = 1;
    for (auto line : lines) widest = std::max(widest, code_points(line));
    const double w = 0.58 * fs * static_cast<double>(widest) + 0.34 * fs;
    const double h = lh * n + 0.16 * fs;
    const double p = 0.16 * fs;
    const double bx = t.anchor == "start" ? t.x - p : t.anchor == "end" ? t.x - w + p : t.x - w / 2;
    const Plate plate{bx, t.y - h / 2, w, h, std::fmin(0.22 * fs, h / 2)};

    SvgBuffer to(out);
    open_text_group(to, t);
    append_plate(to, plate, t.side == 'B' ? "#c8ccd2" : "#ffffff");
    append_text_element(to, t, {fs, kLetterFill});
    to.text("</g>");
}

}  // namespace lumo
