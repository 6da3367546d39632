#pragma once
// Text made safe inside a double-quoted SVG attribute or element text:
// & < > and the double quote become entities; control characters that XML
// forbids (U+0000-U+001F other than tab, line feed, carriage return) are
// dropped; everything else stays.
#include <string>
#include <string_view>

namespace lumo {

void append_xml_escaped(std::string& out, std::string_view text);

// Whether append_xml_escaped writes `c` as it is without a closer look: not
// an entity's character and not a control character (which it drops or
// keeps). A text of such characters only needs no escaping.
inline bool is_xml_plain(char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"';
}

std::string xml_escape(std::string_view text);

}  // namespace lumo
