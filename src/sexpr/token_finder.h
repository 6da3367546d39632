#pragma once
// The structural pass over KiCad's S-expression text: where each token
// begins. A token is "(", ")", a quoted string (from its opening quote; a
// backslash escapes the character after it, so nothing inside, an escaped
// quote included, counts as structure) or a bare atom (a run of bytes that
// are neither white space, parentheses nor quotes). Bytes up to 0x20 are
// white space. The text is looked at 64 bytes at a time: for each block a
// bit mask per class of byte, then the tokens' first bytes by bit
// arithmetic on the masks, so that ordinary bytes cost no branch.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lumo {

// The bit masks of one 64-byte block: bit i for byte i.
struct BlockMasks {
    std::uint64_t space = 0;      // bytes up to 0x20
    std::uint64_t paren = 0;      // "(" and ")"
    std::uint64_t quote = 0;      // '"'
    std::uint64_t backslash = 0;  // '\'
    std::uint64_t nul = 0;        // 0x00
};

// The masks of the 64 bytes at `block`, with the machine's vector
// instructions where it has them.
BlockMasks block_masks(const char* block);
// The same, a byte at a time: what block_masks must give.
BlockMasks block_masks_bytewise(const char* block);

// Finds the tokens of `text` from `from` on, a stretch at a time. `from`
// must not lie inside a quoted string or a bare atom.
class TokenFinder {
public:
    static constexpr std::size_t kMaxPerBlock = 64;

    TokenFinder(std::string_view text, std::size_t from);

    // Writes the offsets of the tokens of the next blocks to `out`, which
    // has room for `room` (at least kMaxPerBlock), and returns how many.
    // After the last token comes one more offset, the text's size, which
    // marks the end; after that, nothing.
    std::size_t find(std::uint32_t* out, std::size_t room);

    // Whether a NUL byte has been passed.
    bool saw_nul() const { return nul_ != 0; }

private:
    // The tokens of the block of 64 bytes at `block` (the text's bytes from
    // `offset` on), written to `out`: how many.
    std::size_t find_in_block(const char* block, std::uint32_t offset, std::uint32_t* out);

    std::string_view text_;
    std::size_t at_;
    bool done_ = false;
    std::uint64_t in_string_ = 0;  // all ones while the last block ended inside a quoted string
    std::uint64_t in_atom_ = 0;    // 1 when the last block ended inside a bare atom
    std::uint64_t escaped_ = 0;    // 1 when the last block's last byte escapes the next one
    std::uint64_t nul_ = 0;
};

}  // namespace lumo
