/*
 * Turns a text with line breaks and brace markup into one SVG text element, and estimates how wide
 * a text will be. append_text splits the text into lines, works out the first baseline from the
 * alignment and has append_line write each line with its markup as nested tspans. text_width uses
 * the same splitting and markup parsing with the tags left out, so the markup signs don't add to
 * the width.
 */
#include "sch/svg_text.h"

#include <algorithm>
#include <vector>

#include "common/number_format.h"
#include "common/svg_attributes.h"
#include "common/xml_escape.h"

namespace lumo {
namespace {

// KiCad's letter height is about the height of capitals; a sans-serif font's
// capitals are about 0.72 of its size. Letters average 0.6 of the font size.
constexpr double kFontScale = 1.4;
constexpr double kCapHeight = 0.72 * kFontScale;
constexpr double kLetterWidth = 0.6 * kFontScale;
constexpr double kLineSpacing = 1.6;  // in letter heights

// The lines are views into the text, so its characters must outlive them. Even an empty text gives
// one line, so a caller may subtract 1 from the count.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

struct Markup {
    char sign;
    const char* open;
};

constexpr Markup kMarkups[] = {
    {'~', "<tspan text-decoration=\"overline\">"},
    {'_', "<tspan baseline-shift=\"sub\" font-size=\"75%\">"},
    {'^', "<tspan baseline-shift=\"super\" font-size=\"75%\">"},
};

const Markup* markup_at(std::string_view line, std::size_t i) {
    if (i + 1 >= line.size() || line[i + 1] != '{') return nullptr;
    // A sign counts as markup only when a "}" follows somewhere in the line; "A_{1" is printed as
    // it stands.
    for (const Markup& m : kMarkups)
        if (line[i] == m.sign && line.find('}', i) != std::string_view::npos) return &m;
    return nullptr;
}

// One line with its markup as tspans (plain text when `tags` is false).
void append_line(std::string& out, std::string_view line, bool tags) {
    int open = 0;
    // Start of the text not yet written. In "~{RST}1" the sign at 0 moves it to 2, the "}" at 5
    // writes "RST" and moves it to 6, and the "1" is written after the loop.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Markup* m = markup_at(line, i);
        const bool closes = line[i] == '}' && open > 0;
        if (!m && !closes) continue;
        append_xml_escaped(out, line.substr(kept, i - kept));
        if (m) {
            if (tags) out += m->open;
            ++open;
            ++i;  // the "{"
        } else {
            if (tags) out += "</tspan>";
            --open;
        }
        kept = i + 1;
    }
    append_xml_escaped(out, line.substr(kept));
    // Two signs can share one "}", as in "~{_{a}", so what is still open is closed here to keep
    // the XML well formed.
    for (; open > 0 && tags; --open) out += "</tspan>";
}

}  // namespace

std::string plain_text(std::string_view text) {
    std::string out;
    append_line(out, text, false);
    return out;
}

double text_width(std::string_view text, double size) {
    double widest = 0;
    for (std::string_view line : lines_of(text)) {
        const std::string plain = plain_text(line);
        std::size_t letters = 0;
        for (unsigned char c : plain) letters += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
        widest = std::max(widest, static_cast<double>(letters) * size * kLetterWidth);
    }
    return widest;
}

void append_text(std::string& out, std::string_view text, Point at, const TextLook& look) {
    if (text.empty()) return;
    const std::vector<std::string_view> lines = lines_of(text);
    const double cap = look.size * kCapHeight;
    const double step = look.size * kLineSpacing;
    // From the top of the first line's capitals to the last baseline. Two lines of size 1.27 give
    // cap 1.28, step 2.03 and block 3.31; with 'b' the first baseline is then 2.03 above the point
    // and the last one on it.
    const double block = cap + step * static_cast<double>(lines.size() - 1);
    // The first baseline, below the point in the text's own frame.
    const double first = look.v_align == 't' ? cap : look.v_align == 'b' ? cap - block : cap - block / 2;
    out += "<text";
    if (look.css_class) append_text_attribute(out, "class", look.css_class);
    append_number_attribute(out, "x", at.x);
    append_number_attribute(out, "y", at.y + first);
    append_number_attribute(out, "font-size", look.size * kFontScale);
    out += look.h_align == 'l' ? " text-anchor=\"start\"" : look.h_align == 'r' ? " text-anchor=\"end\"" : " text-anchor=\"middle\"";
    if (look.bold) out += " font-weight=\"bold\"";
    if (look.italic) out += " font-style=\"italic\"";
    if (look.vertical) {
        // Turning about the point itself carries the baseline offset along, so "above" becomes
        // "left" for upward text.
        out += " transform=\"rotate(-90 ";
        append_point(out, at.x, at.y);
        out += ")\"";
    }
    out += " fill=\"";
    out += look.colour;
    out += "\">";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines.size() > 1) {
            out += "<tspan";
            // Each line sets x again, as it would otherwise go on where the previous line ended.
            append_number_attribute(out, "x", at.x);
            if (i > 0) append_number_attribute(out, "dy", step);
            out += ">";
        }
        append_line(out, lines[i], true);
        if (lines.size() > 1) out += "</tspan>";
    }
    out += "</text>";
}

}  // namespace lumo
