#pragma once
// A compiled regular expression (RE2, leftmost-first) with the two searches
// the post-processing of KiCad's drawings needs: the first match in a text
// and every non-overlapping match.
//
// A pattern that begins with a fixed text such as "<path" and is one-pass (at
// every point the next character alone decides how the match goes on) may say
// so: the search then jumps between occurrences of the fixed text, rejects an
// occurrence cheaply when the characters after it cannot start a match, and
// only then runs an anchored match on a short window: the same leftmost match
// an unanchored search would find, at a fraction of the cost on large texts
// with many candidates. Where the window cannot settle it, one unanchored
// search of the rest does, so the time stays linear even when every
// occurrence would read to the end of the text.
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
    // spans[0] is the whole match, spans[n] capture group n; a group that took
    // no part in the match has a null data pointer.
    std::array<std::string_view, kMaxGroups + 1> spans;

    std::string_view whole() const { return spans[0]; }
    // Group n, counted from 1 as in the pattern; empty when it took no part.
    std::optional<std::string_view> group(int n) const {
        const std::string_view span = spans[static_cast<std::size_t>(n)];
        return span.data() ? std::optional<std::string_view>(span) : std::nullopt;
    }
};

// What every match of a one-pass pattern begins with.
struct PatternHead {
    std::string_view literal;        // the fixed text; empty: no head, plain unanchored search
    bool space_follows = false;      // the fixed text is followed by at least one white-space character
    std::string_view first_of_rest;  // then one of these bytes (empty: any)
};

struct Pattern {
    PatternHead head;
    std::shared_ptr<const re2::RE2> regex;
    int group_count = 0;
};

// Compiles `regex` with byte semantics. A pattern that does not compile is a
// programming error and stops the process. A pattern given a head must be
// one-pass and every match of it must begin as the head says.
Pattern compile_pattern(const char* regex, PatternHead head = {});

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
        const std::string_view whole = match->whole();
        const std::size_t end = static_cast<std::size_t>(whole.data() - text.data()) + whole.size();
        from = whole.empty() ? end + 1 : end;
    }
}

}  // namespace lumo
