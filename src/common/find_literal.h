#pragma once
// Byte searches on the readers' hot paths. KiCad text has a parenthesis every
// ten bytes or so, so searching one "(" at a time costs a call per group;
// these look at sixteen bytes per step instead.
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumo {

// Whether the `n` bytes at `a` and `b` are equal: needles are a few bytes
// long, where a plain loop beats a call to memcmp.
inline bool same_bytes(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The first occurrence of `needle` in `text` at or after `from`, or npos.
// Sixteen candidate places at a time are tested on the needle's first and
// last byte together; only places where both agree are compared in full.
inline std::size_t find_literal(std::string_view text, std::string_view needle, std::size_t from) {
    if (from > text.size() || needle.size() > text.size() - from) return std::string_view::npos;
    if (needle.empty()) return from;
    const char* const base = text.data();
    const std::size_t n = needle.size();
    const std::size_t last_start = text.size() - n;  // last place a match can start
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    for (; i + 16 <= last_start + 1; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
        auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (same_bytes(base + at + 1, needle.data() + 1, n - 1)) return at;
            mask &= mask - 1;
        }
    }
#endif
    for (; i <= last_start; ++i)
        if (base[i] == needle[0] && same_bytes(base + i + 1, needle.data() + 1, n - 1)) return i;
    return std::string_view::npos;
}

// Calls `visit(index)` for every "(" or ")" of `text` from `from` on, in order,
// until `visit` returns false. Returns where it stopped (text.size() when done).
template <class Visit>
std::size_t for_each_paren(std::string_view text, std::size_t from, Visit&& visit) {
    const char* const base = text.data();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('(');
    const __m128i close = _mm_set1_epi8(')');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        auto mask = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, open), _mm_cmpeq_epi8(chunk, close))));
        while (mask != 0) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            if (!visit(at)) return at;
            mask &= mask - 1;
        }
    }
#endif
    for (; i < text.size(); ++i)
        if ((base[i] == '(' || base[i] == ')') && !visit(i)) return i;
    return text.size();
}

// Calls `visit(index)` for every `byte` of `text`, in order.
template <class Visit>
void for_each_byte(std::string_view text, char byte, Visit&& visit) {
    const char* const base = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
        for (auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted))); mask != 0;
             mask &= mask - 1)
            visit(i + static_cast<std::size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; i < text.size(); ++i)
        if (base[i] == byte) visit(i);
}

}  // namespace lumo
