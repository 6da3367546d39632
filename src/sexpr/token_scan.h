#pragma once
// The block loop of the structural pass (token_finder.h), as a template
// over how a block's masks are made and how a mask's tokens are written:
// instantiated once for every machine (SSE2) and once, in a file of its own
// compiled for them, for processors with AVX2, BMI and POPCNT.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "sexpr/token_finder.h"

namespace lumo::token_scan {

#if defined(__x86_64__)
// block_masks and TokenFinder::find on a processor with AVX2, BMI and POPCNT (token_finder_avx2.cpp).
BlockMasks block_masks_avx2(const char* block);
std::size_t scan_avx2(TokenScan& s, std::string_view text, std::uint32_t* out, std::size_t room);
#endif

// What follows is compiled into each of the two files by itself: in the one
// compiled for AVX2 it may use instructions an older processor lacks, so no
// copy of it may be shared between them.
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

// The tokens of the 64 bytes at `block` (text[at, at + 64), or the text's
// last bytes padded), written to `out`: how many.
template <class Masks, class Write>
[[gnu::always_inline]] inline std::size_t scan_block(TokenScan& s, std::string_view text, const char* block,
                                                     std::size_t at, std::uint32_t* out) {
    const BlockMasks m = Masks{}(block);
    if (m.backslash != 0 && s.first_backslash == std::size_t(-1)) s.first_backslash = at + __builtin_ctzll(m.backslash);
    if (!s.state.in_comment) {
        std::uint64_t escape_carry = s.escape_carry;
        const std::uint64_t escaped = (m.backslash | escape_carry) != 0 ? escaped_bytes(m.backslash, escape_carry) : 0;
        const std::uint64_t quotes = m.quote & ~escaped;
        const std::uint64_t in_string = prefix_xor(quotes) ^ (s.state.in_string ? ~std::uint64_t{0} : 0);
        const std::uint64_t plain = ~(m.space | m.paren | m.quote | in_string);
        const std::uint64_t after_plain = (plain << 1) | s.plain_carry;
        // A quote after an atom's byte belongs to the atom, and "#" after white space may begin a
        // comment line: such blocks are read byte by byte.
        if (((m.quote & after_plain) | (m.hash & ~in_string & ~after_plain)) == 0) {
            const std::uint64_t tokens = (m.paren & ~in_string) | (quotes & in_string) | (plain & ~after_plain);
            s.state.in_string = (in_string >> 63) != 0;
            s.state.in_atom = (plain >> 63) != 0;
            s.state.escaped = s.state.in_string && escape_carry != 0;
            s.escape_carry = escape_carry;
            s.plain_carry = plain >> 63;
            return Write{}(tokens, static_cast<std::uint32_t>(at), out);
        }
    }
    const std::size_t n = find_tokens_bytewise(text, at, std::min(at + 64, text.size()), s.state, out);
    s.escape_carry = s.state.escaped;
    s.plain_carry = s.state.in_atom;
    return n;
}

// TokenFinder::find with these masks and this writing.
template <class Masks, class Write>
[[gnu::always_inline]] inline std::size_t scan(TokenScan& s, std::string_view text, std::uint32_t* out,
                                               std::size_t room) {
    std::size_t n = 0;
    const char* const data = text.data();
    const std::size_t size = text.size();
    while (size - s.at >= 64 && room - n >= TokenFinder::kRoomPerBlock) {
        n += scan_block<Masks, Write>(s, text, data + s.at, s.at, out + n);
        s.at += 64;
    }
    if (size - s.at < 64 && room - n >= TokenFinder::kRoomPerBlock) {
        // The last bytes, padded with spaces: they end an atom and start nothing.
        char last[64];
        std::memset(last, ' ', sizeof last);
        if (size > s.at) std::memcpy(last, data + s.at, size - s.at);
        n += scan_block<Masks, Write>(s, text, last, s.at, out + n);
        s.at = size;
        out[n++] = static_cast<std::uint32_t>(size);
        s.done = true;
    }
    return n;
}

// Each set bit's place plus `offset`, in order.
struct WriteEach {
    [[gnu::always_inline]] std::size_t operator()(std::uint64_t tokens, std::uint32_t offset, std::uint32_t* out) const {
        std::size_t n = 0;
        for (; tokens != 0; tokens &= tokens - 1) out[n++] = offset + static_cast<std::uint32_t>(__builtin_ctzll(tokens));
        return n;
    }
};

}  // namespace
}  // namespace lumo::token_scan
