#pragma once
// The structural pass over KiCad's S-expression text: where each token
// begins, as KiCad's lexer cuts the text. A token is "(", ")", a quoted
// string (from its opening quote; a backslash escapes the byte after it, so
// nothing inside, an escaped quote included, counts as structure) or a bare
// atom (a run of bytes that are neither white space nor parentheses; a quote
// inside one belongs to it). A line whose first byte that is not white space
// is "#" is a comment. Bytes up to 0x20 are white space.
//
// The text is looked at 64 bytes at a time: for each block a bit mask per
// class of byte, then the tokens' first bytes by bit arithmetic on the
// masks, so that ordinary bytes cost no branch. A block where that
// arithmetic cannot be sure (a quote inside an atom, what may be a comment)
// is read byte by byte instead, by the same steps that define the tokens.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumo {

// The bit masks of one 64-byte block: bit i for byte i.
struct BlockMasks {
    std::uint64_t space = 0;      // bytes up to 0x20
    std::uint64_t paren = 0;      // "(" and ")"
    std::uint64_t quote = 0;      // '"'
    std::uint64_t backslash = 0;  // '\'
    std::uint64_t hash = 0;       // '#'
};

// The masks of the 64 bytes at `block`, with the machine's widest vector
// instructions (AVX2 where the processor has them, else SSE2).
BlockMasks block_masks(const char* block);
#if defined(__x86_64__)
BlockMasks block_masks_sse2(const char* block);
#endif
// The same, a byte at a time: what the others must give.
BlockMasks block_masks_bytewise(const char* block);

// Where the tokens are at the end of what has been read.
struct TokenState {
    bool in_string = false;
    bool in_atom = false;
    bool escaped = false;     // inside a string, the next byte is escaped
    bool in_comment = false;  // on a comment line
};

// The tokens of text[from, to), read a byte at a time from `state`: the
// steps that define the tokens. Appends their offsets to `out` (which has
// room for to - from more) and returns how many.
std::size_t find_tokens_bytewise(std::string_view text, std::size_t from, std::size_t to, TokenState& state,
                                 std::uint32_t* out);

// Where the structural pass is: the byte steps' state, the bit arithmetic's
// carries from block to block, and the next block.
struct TokenScan {
    TokenState state;
    std::uint64_t escape_carry = 0;  // 1 when the last block ends in a backslash that escapes the next byte
    std::uint64_t plain_carry = 0;   // 1 when the last block's last byte is part of an atom
    std::size_t at = 0;
    bool done = false;
    std::size_t first_backslash = std::size_t(-1);  // the first backslash of what has been looked at
};

// Finds the tokens of `text` from `from` on, a stretch at a time. `from`
// must be where a token begins, or the text's start.
class TokenFinder {
public:
    static constexpr std::size_t kMaxPerBlock = 64;
    // The room find() needs for one block: its tokens, the end's mark, and
    // places the writing may pass over.
    static constexpr std::size_t kRoomPerBlock = kMaxPerBlock + 8;

    TokenFinder(std::string_view text, std::size_t from);

    // Writes the offsets of the tokens of the next blocks to `out`, which
    // has room for `room` (at least kRoomPerBlock), and returns how many.
    // After the last token comes one more offset, the text's size, which
    // marks the end; after that, nothing.
    std::size_t find(std::uint32_t* out, std::size_t room);

    // Where the first backslash of the text looked at so far is (npos for
    // none): a string that ends before it has no escapes.
    std::size_t first_backslash() const { return scan_.first_backslash; }

private:
    std::string_view text_;
    TokenScan scan_;
};

}  // namespace lumo
