#include "common/pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/find_literal.h"

namespace lumo {
namespace {

// RE2 skips its preliminary DFA pass for anchored one-pass matches on texts
// up to this size, which makes the window search cheap.
constexpr std::size_t kWindow = 4096;

std::optional<PatternMatch> to_match(const re2::StringPiece* pieces, int group_count) {
    std::optional<PatternMatch> match(std::in_place);
    for (int i = 0; i <= group_count; ++i)
        match->spans[static_cast<std::size_t>(i)] = std::string_view(pieces[i].data(), pieces[i].size());
    return match;
}

bool anchored_match(const re2::RE2& regex, std::string_view text, re2::StringPiece* pieces, int count) {
    return regex.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), re2::RE2::ANCHOR_START, pieces, count);
}

bool unanchored_match(const re2::RE2& regex, std::string_view text, re2::StringPiece* pieces, int count) {
    return regex.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), re2::RE2::UNANCHORED, pieces, count);
}

// Whether an anchored match at the start of `rest` settles the search from
// there. It is tried on a window: a match that ends before the window's end
// is the match on the whole text, because a one-pass engine decides each
// step on the next character alone and so read nothing past that end.
bool window_match(const re2::RE2& regex, std::string_view rest, re2::StringPiece* pieces, int count) {
    const std::string_view window = rest.substr(0, kWindow);
    return anchored_match(regex, window, pieces, count) && pieces[0].size() < window.size();
}

// Whether the text after the head's literal at `at` can go on as the head says.
bool head_fits(const PatternHead& head, std::string_view text, std::size_t at) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t i = at + head.literal.size();
    if (head.space_follows) {
        if (i >= text.size() || !space(text[i])) return false;
        while (i < text.size() && space(text[i])) ++i;
    }
    if (head.first_of_rest.empty()) return true;
    return i < text.size() && head.first_of_rest.find(text[i]) != std::string_view::npos;
}

}  // namespace

Pattern compile_pattern(const char* regex, PatternHead head) {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingLatin1);
    auto compiled = std::make_shared<const re2::RE2>(regex, options);
    if (!compiled->ok() || compiled->NumberOfCapturingGroups() > kMaxGroups) {
        std::fprintf(stderr, "internal error: bad pattern %s: %s\n", regex, compiled->error().c_str());
        std::abort();
    }
    return Pattern{head, compiled, compiled->NumberOfCapturingGroups()};
}

std::optional<PatternMatch> find_match(const Pattern& pattern, std::string_view text, std::size_t from) {
    const re2::RE2& regex = *pattern.regex;
    re2::StringPiece pieces[kMaxGroups + 1];
    const int count = pattern.group_count + 1;
    if (pattern.head.literal.empty()) {
        if (from > text.size() ||
            !regex.Match(re2::StringPiece(text.data(), text.size()), from, text.size(), re2::RE2::UNANCHORED, pieces, count))
            return std::nullopt;
        return to_match(pieces, pattern.group_count);
    }
    while (from < text.size()) {
        const std::size_t at = find_literal(text, pattern.head.literal, from);
        if (at == std::string_view::npos) return std::nullopt;
        if (head_fits(pattern.head, text, at)) {
            const std::string_view rest = text.substr(at);
            if (window_match(regex, rest, pieces, count)) return to_match(pieces, pattern.group_count);
            // The window did not settle it, and a match may reach far past it: one
            // unanchored search of the rest finds the leftmost match from here on,
            // where retrying every later place on the whole rest would be quadratic
            // (a "<path" without ">" would be read to the end each time).
            if (!unanchored_match(regex, rest, pieces, count)) return std::nullopt;
            return to_match(pieces, pattern.group_count);
        }
        from = at + 1;
    }
    return std::nullopt;
}

}  // namespace lumo
