#pragma once
// Text made safe inside a double-quoted SVG attribute or element text:
// & < > and the double quote become entities; control characters that XML
// forbids (U+0000-U+001F other than tab, line feed, carriage return) are
// dropped; everything else stays.
#include <string>
#include <string_view>

namespace lumo {

void append_xml_escaped(std::string& out, std::string_view text);
std::string xml_escape(std::string_view text);

}  // namespace lumo
