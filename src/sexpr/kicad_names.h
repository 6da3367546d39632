#pragma once
// KiCad's own escapes in names and texts ({slash} for "/", {dblquote} for a
// quote …), which its files keep as written and its views and netlists
// decode: net names, pin and label names here are decoded as KiCad shows
// them.
#include <string>
#include <string_view>

namespace lumo {

// The name as KiCad shows it, decoded as its UnescapeString decodes it:
// {dblquote} {quote} {lt} {gt} {backslash} {slash} {bar} {comma} {colon}
// {space} {dollar} {tab} {return} {brace} stand for their characters;
// braces nest; a group after $, ~, ^ or _ (${VAR}, ~{overbar}, ^{super},
// _{sub}) keeps its braces, as does an unknown one, with what is inside
// decoded; an unclosed "{" stays.
std::string unescape_kicad_name(std::string_view name);

}  // namespace lumo
