#pragma once
// Reading one field of a block: the first match of a pattern, with a default.
#include <string>
#include <string_view>

#include "common/pattern.h"
#include "pcb_render/geometry.h"
#include "sexpr/blocks.h"

namespace lumo {

// Group `group` of the first match as a number; `fallback` when nothing matches.
inline double field_number(const Pattern& pattern, std::string_view block, double fallback, int group = 1) {
    const auto match = find_match(pattern, block);
    return match ? read_number(match->group(group)) : fallback;
}

// Group 1 of the first match as text; empty when nothing matches.
inline std::string field_text(const Pattern& pattern, std::string_view block) {
    const auto match = find_match(pattern, block);
    return match ? std::string(match->group(1).value_or("")) : std::string();
}

// Groups 1 and 2 of a match as a point.
inline Point match_point(const PatternMatch& match) {
    return Point{read_number(match.group(1)), read_number(match.group(2))};
}

inline bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace lumo
