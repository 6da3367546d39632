#pragma once
// Reading one field of a block: the first match of a pattern, with a default.
#include <optional>
#include <string>
#include <string_view>

#include "common/find_literal.h"
#include "common/pattern.h"
#include "common/geometry.h"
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

// The first start_pair and end_pair matches of a block. When the first
// "(start" is directly followed by the end group and no "(end" comes before
// that, one run of start_end_pair reads both; otherwise each is searched.
struct LineEnds {
    Point start, end;
};

inline std::optional<LineEnds> read_line_ends(const Pattern& start_pair, const Pattern& end_pair,
                                              const Pattern& start_end_pair, std::string_view block) {
    if (const auto both = find_match(start_end_pair, block)) {
        const std::size_t start_group = static_cast<std::size_t>(both->whole().data() - block.data());
        const std::size_t end_group = start_group + both->whole().find("(end");
        if (block.find("(start") == start_group && block.find("(end") == end_group)
            return LineEnds{match_point(*both), {read_number(both->group(3)), read_number(both->group(4))}};
    }
    const auto start = find_match(start_pair, block);
    const auto end = find_match(end_pair, block);
    if (!start || !end) return std::nullopt;
    return LineEnds{match_point(*start), match_point(*end)};
}

// By find_literal, which tests sixteen places at a time instead of calling
// memchr at each occurrence of the first byte.
inline bool contains(std::string_view text, std::string_view part) {
    return find_literal(text, part, 0) != std::string_view::npos;
}

}  // namespace lumo
