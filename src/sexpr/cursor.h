#pragma once
// Reading KiCad's S-expression text token by token, as KiCad's own lexer
// hands it to its parser: "(", ")", quoted strings with their escapes
// resolved, and bare atoms (keywords, numbers, unquoted names). The tokens
// come from the structural pass (token_finder.h) a stretch at a time, so
// the text is looked at for structure once and a reader only ever moves
// forward over tokens.
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sexpr/token_finder.h"

namespace lumo {

enum class TokenKind : std::uint8_t { open, close, string, atom, end };

// A word's length and first seven bytes in one number (the length in the
// lowest byte, the bytes above it in order), which tells apart every two
// words of up to seven bytes: the keywords' lookup compares these.
constexpr std::uint64_t keyword_head(std::string_view word) {
    if (word.size() > 255) return 0;
    std::uint64_t head = word.size();
    for (std::size_t i = 0; i < word.size() && i < 7; ++i)
        head |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * (i + 1));
    return head;
}

class Cursor {
public:
    // The tokens of `text` from `from` on, which must not lie inside a
    // token. Texts of 4 GiB and more are not read (the end comes at once).
    explicit Cursor(std::string_view text, std::size_t from = 0);
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    TokenKind kind() const { return kind_; }
    // Where the current token begins in the text (its size at the end).
    std::size_t offset() const { return at_; }
    std::string_view text() const { return {data_, size_}; }
    void next();

    // The current token's bytes as written: a string with its quotes.
    std::string_view token() const { return {data_ + at_, token_end() - at_}; }
    // keyword_head(token()), worked out in a few steps.
    std::uint64_t token_head() const;
    // A bare atom's bytes, or a string's between its quotes (escapes as
    // written); empty for parentheses and at the end.
    std::string_view raw() const;

    // The current atom or string as text (KiCad's escapes resolved), then on
    // to the next token. Anything else gives "" and stays.
    std::string take_text();
    // The same, into `to`.
    void take_text(std::string& to);
    // The current atom as a number, then on; a parenthesis, the end or a
    // string gives `otherwise` and stays; an atom that is not a number
    // reads as 0 (and is passed).
    double take_number(double otherwise = 0);
    // The current atom's number, then on; nothing, staying, when the
    // current token is not an atom that reads as a number.
    std::optional<double> take_optional_number();
    // The current token as a yes or no ("yes", "true"; "no", "false"), then
    // on; `otherwise`, staying, for any other token: (hide yes), (hide).
    bool take_yes_no(bool otherwise);

    // On past the ")" that closes the list the cursor is in (nested lists
    // skipped whole): true; or to the end, when the text ends first: false.
    bool leave();

private:
    static constexpr std::size_t kRoom = 4096;

    // Where the current token's bytes end: before the spaces that lead to
    // the next token.
    std::size_t token_end() const;
    void refill();
    bool leave_nested();
    // The number of the current atom when it is a short decimal ending at a
    // delimiter, the usual case, worked out in place: whether it was.
    bool take_short_number(double& value);

    const char* data_;
    std::size_t size_;
    TokenFinder finder_;
    std::size_t next_ = 0;   // the next token's place in offsets_
    std::size_t count_ = 0;  // offsets_ in use
    std::size_t at_ = 0;
    TokenKind kind_ = TokenKind::open;
    std::array<std::uint32_t, kRoom> offsets_;
};

// Where one line of the text begins: 1 for the first.
std::size_t line_of(std::string_view text, std::size_t offset);

namespace cursor_detail {

inline constexpr std::array<TokenKind, 256> kKinds = [] {
    std::array<TokenKind, 256> kinds{};
    kinds.fill(TokenKind::atom);
    kinds['('] = TokenKind::open;
    kinds[')'] = TokenKind::close;
    kinds['"'] = TokenKind::string;
    return kinds;
}();

// The bytes that end a bare atom: white space, parentheses and quotes.
inline constexpr std::array<bool, 256> kEndsAtom = [] {
    std::array<bool, 256> ends{};
    for (int c = 0; c <= 0x20; ++c) ends[static_cast<std::size_t>(c)] = true;
    ends['('] = ends[')'] = ends['"'] = true;
    return ends;
}();

inline bool ends_atom(char c) { return kEndsAtom[static_cast<unsigned char>(c)]; }

}  // namespace cursor_detail

inline void Cursor::next() {
    if (kind_ == TokenKind::end) return;
    at_ = offsets_[next_++];
    kind_ = at_ < size_ ? cursor_detail::kKinds[static_cast<unsigned char>(data_[at_])] : TokenKind::end;
    if (next_ == count_) refill();
}

inline std::size_t Cursor::token_end() const {
    if (kind_ != TokenKind::atom && kind_ != TokenKind::string) return kind_ == TokenKind::end ? at_ : at_ + 1;
    std::size_t end = offsets_[next_];
    while (end > at_ + 1 && static_cast<unsigned char>(data_[end - 1]) <= 0x20) --end;
    return end;
}

inline std::uint64_t Cursor::token_head() const {
    const std::size_t size = token_end() - at_;
    if (size > 255) return 0;
    std::uint64_t bytes = 0;
    if (size_ - at_ >= 8) std::memcpy(&bytes, data_ + at_, 8);
    else std::memcpy(&bytes, data_ + at_, size_ - at_);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    bytes <<= 8;
    if (size < 7) bytes &= (std::uint64_t{1} << (8 * size + 8)) - 1;
    return bytes | size;
}

inline bool Cursor::take_short_number(double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = data_ + at_;
    const char* const end = data_ + size_;
    const bool negative = *p == '-';
    p += negative;
    const char* const first = p;
    std::uint64_t mantissa = 0;
    for (unsigned digit; p < end && (digit = static_cast<unsigned>(*p - '0')) < 10; ++p) mantissa = mantissa * 10 + digit;
    const char* const point = p;
    std::size_t fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        for (unsigned digit; p < end && (digit = static_cast<unsigned>(*p - '0')) < 10; ++p) mantissa = mantissa * 10 + digit;
        fraction = static_cast<std::size_t>(p - point - 1);
    }
    const std::size_t digits = static_cast<std::size_t>(point - first) + fraction;
    if (digits == 0 || digits > 15 || (p < end && !cursor_detail::ends_atom(*p))) return false;
    value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    if (negative) value = -value;
    next();
    return true;
}

inline double Cursor::take_number(double otherwise) {
    if (kind_ != TokenKind::atom) return otherwise;
    double value;
    if (take_short_number(value)) return value;
    if (const auto number = take_optional_number()) return *number;
    next();
    return 0;
}

inline bool Cursor::leave() {
    while (kind_ == TokenKind::atom || kind_ == TokenKind::string) next();
    if (kind_ == TokenKind::close) {
        next();
        return true;
    }
    return leave_nested();
}

}  // namespace lumo
