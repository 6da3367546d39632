#include "cli/page_markup.h"

#include <algorithm>
#include <cstdio>

#include "common/ascii.h"
#include "common/file_io.h"

namespace lumo {
namespace {

// The elements a drawing may be made of; any other tag (script, style,
// foreignObject, an HTML element, "</template") sends the drawing the other way.
constexpr std::string_view kElements[] = {
    "svg",  "g",     "path",  "circle", "ellipse", "rect",     "line",           "polyline",       "polygon", "text",
    "tspan", "title", "desc", "defs",   "use",     "symbol",   "clipPath",       "mask",           "stop",    "pattern",
    "marker", "linearGradient", "radialGradient"};

// The character references the markup may hold: they spell no letter of a
// link or a handler.
constexpr std::string_view kReferences[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_ascii_digit(c) || c == '-' || c == ':' || c == '_' ||
           c == '.';
}

// Whether a browser would follow `value` as a javascript: link, which it
// reads with the spaces and controls in it left out and in either case.
bool is_script_link(std::string_view value) {
    if (value.find(':') == std::string_view::npos) return false;
    std::string kept;
    for (const char c : value)
        if (static_cast<unsigned char>(c) > 0x20) kept += to_ascii_lower(c);
    return kept.find("javascript:") != std::string::npos;
}

struct Scan {
    std::string_view in;
    std::string& out;
    std::size_t i = 0;

    bool at_end() const { return i >= in.size(); }
    bool sees(char c) const { return i < in.size() && in[i] == c; }

    void spaces() {
        while (!at_end() && is_kicad_space(in[i])) out += in[i++];
    }

    std::string_view name() {
        const std::size_t start = i;
        while (!at_end() && is_name_char(in[i])) ++i;
        out.append(in.substr(start, i - start));
        return in.substr(start, i - start);
    }

    // One character of text or of a quoted value: a reference only when it
    // is one of the five, a non-ASCII character as a numeric reference.
    bool character() {
        const char c = in[i];
        if (c == '&') {
            const auto known = std::find_if(std::begin(kReferences), std::end(kReferences),
                                            [&](std::string_view r) { return in.substr(i).starts_with(r); });
            if (known == std::end(kReferences)) return false;
            out.append(*known);
            i += known->size();
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            ++i;
            return true;
        }
        // A reference to U+0080..U+009F names a Windows-1252 character in
        // HTML, not that control character: such text keeps the string.
        const Utf8Char decoded = decode_utf8(in.substr(i));
        if (decoded.length == 0 || decoded.code_point < 0xA0) return false;
        char reference[16];
        const int length = std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(decoded.code_point));
        out.append(reference, static_cast<std::size_t>(length));
        i += decoded.length;
        return true;
    }

    // name="value" or name='value': no handler, no link, no "<" in the value.
    bool attribute() {
        const std::string_view attribute_name = name();
        if (attribute_name.empty() || equals_ignoring_ascii_case(attribute_name.substr(0, 2), "on")) return false;
        if (!sees('=')) return false;
        out += in[i++];
        if (!sees('"') && !sees('\'')) return false;
        const char quote = in[i];
        out += in[i++];
        const std::size_t start = i;
        while (!at_end() && in[i] != quote)
            if (in[i] == '<' || !character()) return false;
        if (at_end() || is_script_link(in.substr(start, i - start))) return false;
        out += in[i++];
        return true;
    }

    // A start or end tag of one of kElements, from its "<" through its ">".
    bool tag() {
        out += in[i++];
        const bool end = sees('/');
        if (end) out += in[i++];
        const std::string_view element = name();
        if (std::find(std::begin(kElements), std::end(kElements), element) == std::end(kElements)) return false;
        for (;;) {
            const std::size_t before = i;
            spaces();
            if (sees('>')) break;
            if (!end && in.substr(i).starts_with("/>")) {
                out += in[i++];
                break;
            }
            if (end || i == before || at_end() || !attribute()) return false;
        }
        out += in[i++];
        return true;
    }

    bool markup() {
        while (!at_end())
            if (!(sees('<') ? tag() : character())) return false;
        return true;
    }
};

}  // namespace

bool append_page_markup(std::string& out, std::string_view svg) {
    const std::size_t kept = out.size();
    if (Scan{svg, out}.markup()) return true;
    out.resize(kept);
    return false;
}

}  // namespace lumo
