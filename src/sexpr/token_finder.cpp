#include "sexpr/token_finder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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
        if (c == 0) m.nul |= bit;
    }
    return m;
}

#if defined(__SSE2__)
BlockMasks block_masks(const char* block) {
    const __m128i space = _mm_set1_epi8(0x20), open = _mm_set1_epi8('('), close = _mm_set1_epi8(')'),
                  quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), zero = _mm_setzero_si128();
    BlockMasks m;
    for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
        const auto bits = [part](__m128i hits) {
            return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hits))) << (16 * part);
        };
        m.space |= bits(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space));  // v <= 0x20, unsigned
        m.paren |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)));
        m.quote |= bits(_mm_cmpeq_epi8(v, quote));
        m.backslash |= bits(_mm_cmpeq_epi8(v, backslash));
        m.nul |= bits(_mm_cmpeq_epi8(v, zero));
    }
    return m;
}
#else
BlockMasks block_masks(const char* block) { return block_masks_bytewise(block); }
#endif

TokenFinder::TokenFinder(std::string_view text, std::size_t from) : text_(text), at_(from) {}

std::size_t TokenFinder::find_in_block(const char* block, std::uint32_t offset, std::uint32_t* out) {
    const BlockMasks m = block_masks(block);
    nul_ |= m.nul;
    const std::uint64_t escaped = (m.backslash | escaped_) != 0 ? escaped_bytes(m.backslash, escaped_) : 0;
    const std::uint64_t quotes = m.quote & ~escaped;
    const std::uint64_t in_string = prefix_xor(quotes) ^ in_string_;
    in_string_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(in_string) >> 63);
    const std::uint64_t atom = ~(m.space | m.paren | m.quote | in_string);
    const std::uint64_t atom_starts = atom & ~((atom << 1) | in_atom_);
    in_atom_ = atom >> 63;
    std::uint64_t tokens = (m.paren & ~in_string) | (quotes & in_string) | atom_starts;
    std::size_t n = 0;
    while (tokens != 0) {
        out[n++] = offset + static_cast<std::uint32_t>(__builtin_ctzll(tokens));
        tokens &= tokens - 1;
    }
    return n;
}

std::size_t TokenFinder::find(std::uint32_t* out, std::size_t room) {
    if (done_) return 0;
    std::size_t n = 0;
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    while (size - at_ >= 64 && room - n >= kMaxPerBlock + 1) {
        n += find_in_block(text + at_, static_cast<std::uint32_t>(at_), out + n);
        at_ += 64;
    }
    if (size - at_ < 64 && room - n >= kMaxPerBlock + 1) {
        // The last bytes, padded with spaces: they end an atom and start nothing.
        char last[64];
        std::memset(last, ' ', sizeof last);
        std::memcpy(last, text + at_, size - at_);
        n += find_in_block(last, static_cast<std::uint32_t>(at_), out + n);
        at_ = size;
        out[n++] = static_cast<std::uint32_t>(size);
        done_ = true;
    }
    return n;
}

}  // namespace lumo
