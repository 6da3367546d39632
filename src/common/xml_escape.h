#pragma once
// Text made safe inside a double-quoted SVG attribute or element text:
// & < > and the double quote become entities; everything else stays.
#include <string>
#include <string_view>

namespace lumo {

void append_xml_escaped(std::string& out, std::string_view text);
std::string xml_escape(std::string_view text);

}  // namespace lumo
