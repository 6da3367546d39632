#pragma once
// Attribute writers for the SVG documents: ` name="1.234"` with the
// three-decimal number format, ` name="text"` with the text escaped.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/xml_escape.h"

namespace lumo {

// Written in one piece when it is short, as nearly all are.
inline void append_number_attribute(std::string& out, std::string_view name, double value) {
    char buffer[48];
    if (name.size() + kShortFixed3Size + 4 <= sizeof buffer) {
        char* p = buffer;
        *p++ = ' ';
        p = std::copy(name.begin(), name.end(), p);
        *p++ = '=';
        *p++ = '"';
        if (char* end = write_short_fixed3(p, value)) {
            *end++ = '"';
            out.append(buffer, static_cast<std::size_t>(end - buffer));
            return;
        }
    }
    out += ' ';
    out += name;
    out += "=\"";
    append_fixed3(out, value);
    out += '"';
}

// ` name="value"` with the value as it is: in one piece when it is short,
// as colours, layer names, part references and pad numbers nearly always are.
inline void append_raw_attribute(std::string& out, std::string_view name, std::string_view value) {
    char buffer[64];
    if (name.size() + value.size() + 4 > sizeof buffer) {
        out += ' ';
        out += name;
        out += "=\"";
        out += value;
        out += '"';
        return;
    }
    char* p = buffer;
    *p++ = ' ';
    p = std::copy(name.begin(), name.end(), p);
    *p++ = '=';
    *p++ = '"';
    p = std::copy(value.begin(), value.end(), p);
    *p++ = '"';
    out.append(buffer, static_cast<std::size_t>(p - buffer));
}

inline void append_text_attribute(std::string& out, std::string_view name, std::string_view text) {
    if (std::all_of(text.begin(), text.end(), is_xml_plain)) return append_raw_attribute(out, name, text);
    out += ' ';
    out += name;
    out += "=\"";
    append_xml_escaped(out, text);
    out += '"';
}

// The start of a drawing and its background rectangle: <svg xmlns=…
// viewBox="x y w h" preserveAspectRatio="xMidYMid meet"[ font-family=…]>
// <rect class="lumo-board-sub" x y width height. The caller ends the rect.
inline void open_drawing(std::string& out, double x, double y, double w, double h, bool font_family) {
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
    append_fixed3(out, x);
    out += ' ';
    append_fixed3(out, y);
    out += ' ';
    append_fixed3(out, w);
    out += ' ';
    append_fixed3(out, h);
    out += "\" preserveAspectRatio=\"xMidYMid meet\"";
    if (font_family) out += " font-family=\"ui-sans-serif,system-ui,sans-serif\"";
    out += "><rect class=\"lumo-board-sub\"";
    append_number_attribute(out, "x", x);
    append_number_attribute(out, "y", y);
    append_number_attribute(out, "width", w);
    append_number_attribute(out, "height", h);
}

// ` data-net="7"`
inline void append_net_attribute(std::string& out, std::uint32_t net) {
    constexpr std::string_view kName = " data-net=\"";
    char buffer[kName.size() + 11];  // and up to ten digits and a quote
    char* p = std::copy(kName.begin(), kName.end(), buffer);
    p = std::to_chars(p, p + 10, net).ptr;
    *p++ = '"';
    out.append(buffer, static_cast<std::size_t>(p - buffer));
}

}  // namespace lumo
