#pragma once
// Attribute writers for the SVG documents: ` name="1.234"` with the
// three-decimal number format, ` name="text"` with the text escaped.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/xml_escape.h"

namespace lumo {

inline void append_number_attribute(std::string& out, std::string_view name, double value) {
    out += ' ';
    out += name;
    out += "=\"";
    append_fixed3(out, value);
    out += '"';
}

inline void append_text_attribute(std::string& out, std::string_view name, std::string_view text) {
    out += ' ';
    out += name;
    out += "=\"";
    append_xml_escaped(out, text);
    out += '"';
}

// ` data-net="7"`
inline void append_net_attribute(std::string& out, std::uint32_t net) {
    out += " data-net=\"";
    append_uint(out, net);
    out += '"';
}

}  // namespace lumo
