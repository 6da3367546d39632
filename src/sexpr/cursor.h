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
    // keyword_head(word) of the current token's bytes `word` (token()),
    // worked out in a few steps.
    std::uint64_t head_of(std::string_view word) const;
    // A bare atom's bytes, or a string's between its quotes (escapes as
    // written); empty for parentheses and at the end.
    std::string_view raw() const;

    // The current atom or string as text (KiCad's escapes resolved), then on
    // to the next token. Anything else gives "" and stays.
    std::string take_text();
    // The same, into `to`: at once for an atom and for a string without a
    // backslash before its end.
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
    void take_escaped_text(std::string& to);
    std::string_view escaped_raw() const;
    std::optional<double> take_long_number();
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

// The bytes that end a bare atom: white space and parentheses (a quote
// inside an atom belongs to it).
inline constexpr std::array<bool, 256> kEndsAtom = [] {
    std::array<bool, 256> ends{};
    for (int c = 0; c <= 0x20; ++c) ends[static_cast<std::size_t>(c)] = true;
    ends['('] = ends[')'] = true;
    return ends;
}();

inline bool ends_atom(char c) { return kEndsAtom[static_cast<unsigned char>(c)]; }

}  // namespace cursor_detail

inline void Cursor::next() {
    at_ = offsets_[next_++];
    kind_ = at_ < size_ ? cursor_detail::kKinds[static_cast<unsigned char>(data_[at_])] : TokenKind::end;
    if (next_ == count_) refill();
}

namespace cursor_detail {

// Where the bare atom at `p` ends, at most `end`: eight bytes at a time while
// eight are left. Every byte that ends an atom is below 0x2A, so the first
// such byte among eight is found in one step; where it ends nothing (a "!",
// "#" … inside the atom), the search goes on after it.
inline const char* atom_end(const char* p, const char* end) {
    while (end - p >= 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
        const std::uint64_t below = (bytes - 0x2A2A2A2A2A2A2A2A) & ~bytes & 0x8080808080808080;
        if (below == 0) {
            p += 8;
            continue;
        }
        p += __builtin_ctzll(below) / 8;
        if (ends_atom(*p)) return p;
        ++p;
    }
    while (p < end && !ends_atom(*p)) ++p;
    return p;
}

}  // namespace cursor_detail

inline std::size_t Cursor::token_end() const {
    if (kind_ == TokenKind::atom) return static_cast<std::size_t>(cursor_detail::atom_end(data_ + at_, data_ + size_) - data_);
    if (kind_ != TokenKind::string) return kind_ == TokenKind::end ? at_ : at_ + 1;
    // A string ends with its closing quote: before the spaces that lead to the next token.
    std::size_t end = offsets_[next_];
    while (end > at_ + 1 && static_cast<unsigned char>(data_[end - 1]) <= 0x20) --end;
    return end;
}

inline std::uint64_t Cursor::head_of(std::string_view word) const {
    const std::size_t size = word.size();
    if (size > 255) return 0;
    std::uint64_t bytes = 0;
    if (size_ - at_ >= 8) std::memcpy(&bytes, data_ + at_, 8);
    else std::memcpy(&bytes, data_ + at_, size_ - at_);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    bytes <<= 8;
    if (size < 7) bytes &= (std::uint64_t{1} << (8 * size + 8)) - 1;
    return bytes | size;
}

namespace cursor_detail {

// How many of the eight bytes at `p` are digits before the first that is not.
inline std::size_t digit_run(const char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    // A byte's high bit when it is below '0' or above '9'; carries and borrows
    // only ever reach the bytes after the first such byte.
    const std::uint64_t other = ((bytes + 0x4646464646464646) | (bytes - 0x3030303030303030)) & 0x8080808080808080;
    return other == 0 ? 8 : static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
}

inline std::uint64_t digits_value(std::uint64_t value, const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) value = value * 10 + static_cast<unsigned>(p[i] - '0');
    return value;
}

}  // namespace cursor_detail

inline bool Cursor::take_short_number(double& value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    // Near the text's end the full reader decides: the runs below look at eight bytes at a time.
    if (size_ - at_ < 24) return false;
    const char* p = data_ + at_;
    const bool negative = *p == '-';
    p += negative;
    const std::size_t whole = cursor_detail::digit_run(p);
    std::uint64_t mantissa = cursor_detail::digits_value(0, p, whole);
    p += whole;
    std::size_t fraction = 0;
    if (*p == '.') {
        fraction = cursor_detail::digit_run(++p);
        mantissa = cursor_detail::digits_value(mantissa, p, fraction);
        p += fraction;
    }
    // Eight digits in a run, none at all, or no delimiter after them: the full reader decides.
    if (whole == 8 || fraction == 8 || whole + fraction == 0 || !cursor_detail::ends_atom(*p)) return false;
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

inline std::string_view Cursor::raw() const {
    if (kind_ == TokenKind::atom) return token();
    if (kind_ != TokenKind::string) return {};
    const std::size_t end = token_end();
    if (end > finder_.first_backslash() || end < at_ + 2 || data_[end - 1] != '"') return escaped_raw();
    return {data_ + at_ + 1, end - at_ - 2};
}

inline std::optional<double> Cursor::take_optional_number() {
    if (kind_ != TokenKind::atom) return std::nullopt;
    double value;
    if (take_short_number(value)) return value;
    return take_long_number();
}

inline void Cursor::take_text(std::string& to) {
    if (kind_ == TokenKind::atom) {
        to.assign(token());
    } else if (kind_ == TokenKind::string) {
        const std::size_t end = token_end();
        if (end > finder_.first_backslash() || end < at_ + 2 || data_[end - 1] != '"') return take_escaped_text(to);
        to.assign(data_ + at_ + 1, end - at_ - 2);
    } else {
        to.clear();
        return;
    }
    next();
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
