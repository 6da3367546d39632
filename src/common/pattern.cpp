#include "common/pattern.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <re2/re2.h>

namespace lumo {
namespace {

std::optional<PatternMatch> to_match(const re2::StringPiece* pieces, int group_count) {
    PatternMatch match;
    match.whole = std::string_view(pieces[0].data(), pieces[0].size());
    for (int i = 0; i < group_count; ++i) {
        const auto& piece = pieces[i + 1];
        if (piece.data() != nullptr) match.groups[static_cast<std::size_t>(i)] = std::string_view(piece.data(), piece.size());
    }
    return match;
}

}  // namespace

Pattern compile_pattern(std::string_view literal_prefix, const char* regex) {
    re2::RE2::Options options;
    options.set_encoding(re2::RE2::Options::EncodingLatin1);
    auto compiled = std::make_shared<const re2::RE2>(regex, options);
    if (!compiled->ok() || compiled->NumberOfCapturingGroups() > kMaxGroups) {
        std::fprintf(stderr, "internal error: bad pattern %s: %s\n", regex, compiled->error().c_str());
        std::abort();
    }
    return Pattern{literal_prefix, compiled, compiled->NumberOfCapturingGroups()};
}

std::optional<PatternMatch> find_match(const Pattern& pattern, std::string_view text, std::size_t from) {
    const re2::RE2& regex = *pattern.regex;
    const re2::StringPiece subject(text.data(), text.size());
    re2::StringPiece pieces[kMaxGroups + 1];
    const int pieces_wanted = pattern.group_count + 1;
    if (pattern.literal_prefix.empty()) {
        if (from > text.size() || !regex.Match(subject, from, text.size(), re2::RE2::UNANCHORED, pieces, pieces_wanted))
            return std::nullopt;
        return to_match(pieces, pattern.group_count);
    }
    const auto& prefix = pattern.literal_prefix;
    while (from < text.size()) {
        const void* hit = ::memmem(text.data() + from, text.size() - from, prefix.data(), prefix.size());
        if (hit == nullptr) return std::nullopt;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
        if (regex.Match(subject, at, text.size(), re2::RE2::ANCHOR_START, pieces, pieces_wanted))
            return to_match(pieces, pattern.group_count);
        from = at + 1;
    }
    return std::nullopt;
}

}  // namespace lumo
