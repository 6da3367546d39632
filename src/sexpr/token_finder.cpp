#include "sexpr/token_finder.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace lumo {
namespace {

// Bit i of the result is set when bit i of `quotes`, or an odd number of
// them up to i, is: with quotes opening and closing strings, the bytes from
// an opening quote up to (not including) its closing one.
std::uint64_t prefix_xor(std::uint64_t quotes) {
    quotes ^= quotes << 1;
    quotes ^= quotes << 2;
    quotes ^= quotes << 4;
    quotes ^= quotes << 8;
    quotes ^= quotes << 16;
    quotes ^= quotes << 32;
    return quotes;
}

// The bytes a backslash escapes: the one after each backslash that is not
// itself escaped. `carry` says whether the block's first byte is escaped
// and becomes whether the next block's is. Backslashes are rare in KiCad's
// files, so this walks them one by one.
std::uint64_t escaped_bytes(std::uint64_t backslashes, std::uint64_t& carry) {
    std::uint64_t escaped = carry;
    backslashes &= ~carry;
    carry = 0;
    while (backslashes != 0) {
        const int at = __builtin_ctzll(backslashes);
        if (at == 63) {
            carry = 1;
            break;
        }
        escaped |= std::uint64_t{1} << (at + 1);
        backslashes &= ~(std::uint64_t{3} << at);  // this one, and the next if it is one
    }
    return escaped;
}

}  // namespace

BlockMasks block_masks_bytewise(const char* block) {
    BlockMasks m;
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(block[i]);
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

__attribute__((target("avx2"))) std::uint64_t half_bits(__m256i hits, int half) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(hits))) << (32 * half);
}

// Backslashes and "#" are rare outside schematics' texts: their masks are made only for the blocks that have them.
void add_rare(const char* block, BlockMasks& m) {
    const BlockMasks rare = block_masks_bytewise(block);
    m.backslash = rare.backslash;
    m.hash = rare.hash;
}

}  // namespace

BlockMasks block_masks_sse2(const char* block) {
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
    if (_mm_movemask_epi8(rare) != 0) add_rare(block, m);
    return m;
}

__attribute__((target("avx2"))) BlockMasks block_masks_avx2(const char* block) {
    const __m256i space = _mm256_set1_epi8(0x20), open = _mm256_set1_epi8('('), close = _mm256_set1_epi8(')'),
                  quote = _mm256_set1_epi8('"'), backslash = _mm256_set1_epi8('\\'), hash = _mm256_set1_epi8('#');
    BlockMasks m;
    __m256i rare = _mm256_setzero_si256();
    for (int half = 0; half < 2; ++half) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32 * half));
        m.space |= half_bits(_mm256_cmpeq_epi8(_mm256_max_epu8(v, space), space), half);
        m.paren |= half_bits(_mm256_or_si256(_mm256_cmpeq_epi8(v, open), _mm256_cmpeq_epi8(v, close)), half);
        m.quote |= half_bits(_mm256_cmpeq_epi8(v, quote), half);
        rare = _mm256_or_si256(rare, _mm256_or_si256(_mm256_cmpeq_epi8(v, backslash), _mm256_cmpeq_epi8(v, hash)));
    }
    if (!_mm256_testz_si256(rare, rare)) add_rare(block, m);
    return m;
}

bool has_avx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

BlockMasks block_masks(const char* block) { return has_avx2() ? block_masks_avx2(block) : block_masks_sse2(block); }
#else
BlockMasks block_masks(const char* block) { return block_masks_bytewise(block); }
#endif

namespace {

bool is_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Whether only white space stands between the line's start and `at`.
bool starts_line(std::string_view text, std::size_t at) {
    while (at > 0 && is_space(text[at - 1]) && text[at - 1] != '\n') --at;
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
        s.in_atom = false;
        if (is_space(c)) continue;
        if (c == '#' && starts_line(text, i)) {
            s.in_comment = true;
            continue;
        }
        out[n++] = static_cast<std::uint32_t>(i);
        s.in_string = c == '"';
        s.in_atom = !paren && !s.in_string;
    }
    return n;
}

TokenFinder::TokenFinder(std::string_view text, std::size_t from) : text_(text), at_(from) {}

std::size_t TokenFinder::find_in_block(const BlockMasks& m, std::size_t at, std::uint32_t* out) {
    const auto bit = [](bool b) { return static_cast<std::uint64_t>(b); };
    if (!state_.in_comment) {
        std::uint64_t escape_carry = escape_carry_;
        const std::uint64_t escaped = (m.backslash | escape_carry) != 0 ? escaped_bytes(m.backslash, escape_carry) : 0;
        const std::uint64_t quotes = m.quote & ~escaped;
        const std::uint64_t in_string = prefix_xor(quotes) ^ (state_.in_string ? ~std::uint64_t{0} : 0);
        const std::uint64_t plain = ~(m.space | m.paren | m.quote | in_string);
        const std::uint64_t after_plain = (plain << 1) | plain_carry_;
        // A quote after an atom's byte belongs to the atom, and "#" after white space may begin a
        // comment line: such blocks are read byte by byte.
        if (((m.quote | m.hash) & after_plain & ~in_string) == 0 && (m.hash & ~in_string & ~after_plain) == 0) {
            std::uint64_t tokens = (m.paren & ~in_string) | (quotes & in_string) | (plain & ~after_plain);
            std::size_t n = 0;
            for (const auto offset = static_cast<std::uint32_t>(at); tokens != 0; tokens &= tokens - 1)
                out[n++] = offset + static_cast<std::uint32_t>(__builtin_ctzll(tokens));
            state_.in_string = (in_string >> 63) != 0;
            state_.in_atom = (plain >> 63) != 0;
            state_.escaped = state_.in_string && escape_carry != 0;
            escape_carry_ = escape_carry;
            plain_carry_ = plain >> 63;
            return n;
        }
    }
    const std::size_t n = find_tokens_bytewise(text_, at, std::min(at + 64, text_.size()), state_, out);
    escape_carry_ = bit(state_.escaped);
    plain_carry_ = bit(state_.in_atom);
    return n;
}

std::size_t TokenFinder::find(std::uint32_t* out, std::size_t room) {
    if (done_) return 0;
    std::size_t n = 0;
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    while (size - at_ >= 64 && room - n >= kMaxPerBlock + 1) {
        n += find_in_block(block_masks(text + at_), at_, out + n);
        at_ += 64;
    }
    if (size - at_ < 64 && room - n >= kMaxPerBlock + 1) {
        // The last bytes, padded with spaces: they end an atom and start nothing.
        char last[64];
        std::memset(last, ' ', sizeof last);
        if (size > at_) std::memcpy(last, text + at_, size - at_);
        n += find_in_block(block_masks(last), at_, out + n);
        at_ = size;
        out[n++] = static_cast<std::uint32_t>(size);
        done_ = true;
    }
    return n;
}

}  // namespace lumo
