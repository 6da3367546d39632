#pragma once
// A compiled regular expression (RE2, leftmost-first) with the two searches
// the readers need: the first match in a text and every non-overlapping match.
//
// A pattern may name the literal text that every one of its matches begins
// with; the search then jumps between occurrences of that text and tries an
// anchored match at each, which finds the same leftmost match as an
// unanchored search but costs far less on large texts.
#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace re2 {
class RE2;
}

namespace lumo {

constexpr int kMaxGroups = 8;

struct PatternMatch {
    std::string_view whole;
    // Capture groups 1..kMaxGroups at index 0..; empty optional when a group took no part.
    std::array<std::optional<std::string_view>, kMaxGroups> groups;

    // Group n, counted from 1 as in the pattern.
    std::optional<std::string_view> group(int n) const { return groups[static_cast<std::size_t>(n - 1)]; }
};

struct Pattern {
    std::string_view literal_prefix;  // every match starts with this text; may be empty
    std::shared_ptr<const re2::RE2> regex;
    int group_count = 0;
};

// Compiles `regex` with byte semantics (KiCad text is ASCII in all that the
// patterns look at). A pattern that does not compile is a programming error
// and stops the process.
Pattern compile_pattern(std::string_view literal_prefix, const char* regex);

// The leftmost match at or after `from`, if any.
std::optional<PatternMatch> find_match(const Pattern& pattern, std::string_view text, std::size_t from = 0);

// Calls `visit` with every non-overlapping match, in text order.
template <class Visit>
void for_each_match(const Pattern& pattern, std::string_view text, Visit&& visit) {
    std::size_t from = 0;
    while (from <= text.size()) {
        const auto match = find_match(pattern, text, from);
        if (!match) return;
        visit(*match);
        const std::size_t end = static_cast<std::size_t>(match->whole.data() - text.data()) + match->whole.size();
        from = match->whole.empty() ? end + 1 : end;
    }
}

}  // namespace lumo
