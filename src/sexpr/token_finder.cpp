/*
 * Finds where tokens begin in two ways that must agree: steps over single bytes, driven by the
 * flags of TokenState, and bit masks of 64-byte blocks, which the block loop in token_scan.h turns
 * into offsets. That loop hands the blocks its arithmetic cannot settle to find_tokens_bytewise,
 * so both share one state. TokenFinder keeps that state in scan_ between calls, and find() only
 * chooses which masks and which writing to use.
 */
#include "sexpr/token_finder.h"

#include <algorithm>
#include <cstring>

#include "sexpr/token_scan.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lumo {

BlockMasks block_masks_bytewise(const char* block) {
    BlockMasks m;
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(block[i]);
        // The one is widened to 64 bits before the shift, since i goes up to 63.
        const std::uint64_t bit = std::uint64_t{1} << i;
        if (c <= 0x20) m.space |= bit;
        if (c == '(' || c == ')') m.paren |= bit;
        if (c == '"') m.quote |= bit;
        if (c == '\\') m.backslash |= bit;
        if (c == '#') m.hash |= bit;
    }
    return m;
}

#if defined(__x86_64__)
namespace {

// Bits 16 * part to 16 * part + 15 of a mask.
std::uint64_t part_bits(__m128i hits, int part) {
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits))) << (16 * part);
}

struct Sse2Masks {
    [[gnu::always_inline]] BlockMasks operator()(const char* block) const {
        const __m128i space = _mm_set1_epi8(0x20), open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'),
                      quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), hash = _mm_set1_epi8('#');
        BlockMasks m;
        __m128i rare = _mm_setzero_si128();
        for (int part = 0; part < 4; ++part) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
            m.space |= part_bits(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space), part);  // v <= 0x20, unsigned
            m.paren |= part_bits(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)), part);
            m.quote |= part_bits(_mm_cmpeq_epi8(v, quote), part);
            rare = _mm_or_si128(rare, _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, hash)));
        }
        // Backslashes and "#" are rare outside schematics' texts: their masks only where they are.
        if (_mm_movemask_epi8(rare) != 0) {
            // This computes all five masks again, but only the two that the loop above left at
            // zero are taken.
            const BlockMasks rare_masks = block_masks_bytewise(block);
            m.backslash = rare_masks.backslash;
            m.hash = rare_masks.hash;
        }
        return m;
    }
};

bool has_avx2() {
    // BMI and POPCNT are asked for as well because the AVX2 file uses their instructions too. The
    // answer is kept in a static, so the processor is asked once.
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                             __builtin_cpu_supports("popcnt");
    return avx2;
}

}  // namespace

BlockMasks block_masks_sse2(const char* block) { return Sse2Masks{}(block); }
BlockMasks block_masks(const char* block) {
    return has_avx2() ? token_scan::block_masks_avx2(block) : block_masks_sse2(block);
}
#else
namespace {
struct BytewiseMasks {
    BlockMasks operator()(const char* block) const { return block_masks_bytewise(block); }
};
}  // namespace
BlockMasks block_masks(const char* block) { return block_masks_bytewise(block); }
#endif

namespace {

bool is_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Whether only white space stands between the line's start and `at`.
bool starts_line(std::string_view text, std::size_t at) {
    while (at > 0 && is_space(text[at - 1]) && text[at - 1] != '\n') --at;
    // A "#" after other text on its line is therefore an ordinary atom byte, not a comment.
    return at == 0 || text[at - 1] == '\n';
}

}  // namespace

std::size_t find_tokens_bytewise(std::string_view text, std::size_t from, std::size_t to, TokenState& s,
                                 std::uint32_t* out) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        if (s.in_comment) {
            s.in_comment = c != '\n';
            continue;
        }
        if (s.in_string) {
            if (s.escaped) s.escaped = false;
            else if (c == '\\') s.escaped = true;
            else if (c == '"') s.in_string = false;
            continue;
        }
        const bool paren = c == '(' || c == ')';
        if (s.in_atom && !is_space(c) && !paren) continue;
        // The byte that ends an atom is not skipped but goes on to the steps below: in "ab(" the
        // parenthesis ends the atom and is a token itself, giving offsets 0 and 2.
        s.in_atom = false;
        if (is_space(c)) continue;
        if (c == '#' && starts_line(text, i)) {
            s.in_comment = true;
            continue;
        }
        out[n++] = static_cast<std::uint32_t>(i);
        // A closing quote leaves both flags false, so a byte right behind it begins a new token:
        // "\"a\"b" gives offsets 0 and 3.
        s.in_string = c == '"';
        s.in_atom = !paren && !s.in_string;
    }
    return n;
}

TokenFinder::TokenFinder(std::string_view text, std::size_t from) : text_(text) { scan_.at = from; }

std::size_t TokenFinder::find(std::uint32_t* out, std::size_t room) {
    if (scan_.done) return 0;
#if defined(__x86_64__)
    if (has_avx2()) return token_scan::scan_avx2(scan_, text_, out, room);
    return token_scan::scan<Sse2Masks, token_scan::WriteEach>(scan_, text_, out, room);
#else
    return token_scan::scan<BytewiseMasks, token_scan::WriteEach>(scan_, text_, out, room);
#endif
}

}  // namespace lumo
