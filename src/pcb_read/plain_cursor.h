#pragma once
// Reading KiCad text written the usual way one character after another: the
// steps the one-pass readers of point lists and of tracks and vias share.
// Each step reads what its field pattern would match, and a number reads as
// read_number reads its text.
#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "common/ascii.h"
#include "common/geometry.h"
#include "sexpr/blocks.h"

namespace lumo {

// What a reader asks of a character, one table lookup each.
enum PlainClass : std::uint8_t { kPlainSpace = 1, kPlainStop = 2, kPlainMarked = 4 };

inline constexpr std::array<std::uint8_t, 256> kPlainClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const bool space = is_kicad_space(ch);
        classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
            (space ? kPlainSpace : 0) |
            // the end of a keyword or bare token
            (space || ch == '(' || ch == ')' || ch == '"' ? kPlainStop : 0) |
            // what a child a reader skips must be looked at for
            (ch == '(' || ch == ')' || ch == '"' || ch == '\\' ? kPlainMarked : 0));
    }
    return classes;
}();

inline bool is_plain(std::uint8_t char_class, char c) {
    return (kPlainClasses[static_cast<unsigned char>(c)] & char_class) != 0;
}

// Where the bare token at `p` ends: at the first space, parenthesis or
// quote at or after it, or at `end`. Every such character is below '0',
// so eight characters at a time are looked at while eight are left: the
// first below '0' among them is found in one step, and where it stops no
// token, the search goes on after it.
inline const char* token_end(const char* p, const char* end) {
    constexpr std::uint64_t kZeros = 0x3030303030303030, kHighBits = 0x8080808080808080;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        // A byte's high bit: below '0', and the bytes before it are not.
        const std::uint64_t below = (word - kZeros) & ~word & kHighBits;
        if (below == 0) {
            p += 8;
            continue;
        }
        p += __builtin_ctzll(below) / 8;
        if (is_plain(kPlainStop, *p)) return p;
        ++p;
    }
    while (p < end && !is_plain(kPlainStop, *p)) ++p;
    return p;
}

// On to the next parenthesis, quote or backslash at or after `p`, or
// `end`: sixteen characters at a time while sixteen are left.
inline const char* next_marked(const char* p, const char* end) {
    const __m128i open = _mm_set1_epi8('('), close = _mm_set1_epi8(')');
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i marked = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close)),
                                            _mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)));
        if (const int mask = _mm_movemask_epi8(marked)) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
    while (p < end && !is_plain(kPlainMarked, *p)) ++p;
    return p;
}

inline bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// A quoted text from its opening quote at `p` through its closing one:
// where it ends; nullptr when it holds a backslash, a parenthesis where
// `parens` lets none stand, or a "(" that could begin a field (every field
// pattern begins with "(" and a lower-case keyword, so a quoted text that
// holds such a pair could hold a match); or never closes before `end`.
inline const char* quoted_text(const char* p, const char* end, bool parens) {
    for (++p;; ++p) {
        p = next_marked(p, end);
        if (p >= end) return nullptr;
        const char c = *p;
        if (c == '"') return p + 1;
        if (c == '\\' || !parens || (c == '(' && p + 1 < end && is_ascii_lower(p[1]))) return nullptr;
    }
}

struct PlainCursor {
    std::string_view text;
    std::size_t i = 0;

    bool sees(char c) const { return i < text.size() && text[i] == c; }
    bool sees_space() const { return i < text.size() && is_plain(kPlainSpace, text[i]); }

    bool take(char c) {
        if (!sees(c)) return false;
        ++i;
        return true;
    }

    // White space; whether there was any.
    bool spaces() {
        const std::size_t start = i;
        while (i < text.size() && is_plain(kPlainSpace, text[i])) ++i;
        return i > start;
    }

    // Up to white space, a parenthesis or a quote.
    std::string_view word() {
        const std::size_t start = i;
        i = static_cast<std::size_t>(token_end(text.data() + start, text.data() + text.size()) - text.data());
        return text.substr(start, i - start);
    }

    // Digits from i on, added to `mantissa`.
    void digits(std::uint64_t& mantissa) {
        for (unsigned digit; i < text.size() && (digit = static_cast<unsigned char>(text[i] - '0')) < 10; ++i)
            mantissa = mantissa * 10 + digit;
    }

    // -?[\d.]+ as read_number reads it: the usual short decimal, digits with
    // at most one point, is worked out as it is read; anything else is
    // handed to read_number. Nothing when there is no digit or point.
    std::optional<double> number() {
        const std::size_t start = i;
        const bool negative = take('-');
        const std::size_t body = i;
        std::uint64_t mantissa = 0;
        digits(mantissa);
        const std::size_t whole_digits = i - body;
        std::size_t fraction_digits = 0;
        if (take('.')) {
            const std::size_t fraction = i;
            digits(mantissa);
            fraction_digits = i - fraction;
        }
        if (i == body) return std::nullopt;
        const std::size_t all_digits = whole_digits + fraction_digits;
        if (sees('.') || all_digits == 0 || all_digits > 15) {
            while (i < text.size() && (is_ascii_digit(text[i]) || text[i] == '.')) ++i;
            return read_number(text.substr(start, i - start));
        }
        return short_decimal_value(mantissa, fraction_digits, negative);
    }

    // On to the next parenthesis, quote or backslash, or the text's end.
    void to_marked() {
        const char* const data = text.data();
        i = static_cast<std::size_t>(next_marked(data + i, data + text.size()) - data);
    }

    // " x y)": white space, a number, white space, a number, ")".
    std::optional<Point> point() {
        if (!spaces()) return std::nullopt;
        const auto x = number();
        if (!x || !spaces()) return std::nullopt;
        const auto y = number();
        if (!y || !take(')')) return std::nullopt;
        return Point{*x, *y};
    }
};

// A cursor over an item block that steps over quoted texts and flat
// children, for the readers that find where an item's fields stand. Every
// field pattern begins with "(" and a lower-case keyword, so a quoted text
// that holds such a pair could hold a match; those texts are refused.
struct ChildScan : PlainCursor {
    // A quoted text from its opening quote through its closing one, as
    // quoted_text takes it.
    bool quoted(bool parens) {
        const char* const data = text.data();
        const char* const after = quoted_text(data + i, data + text.size(), parens);
        if (!after) return false;
        i = static_cast<std::size_t>(after - data);
        return true;
    }

    // A child's text after its keyword, through its ")": no "(" and no
    // backslash outside quotes.
    bool child_rest(bool parens_in_quotes) {
        for (;;) {
            to_marked();
            if (!sees('"')) return take(')');
            if (!quoted(parens_in_quotes)) return false;
        }
    }
};

}  // namespace lumo
