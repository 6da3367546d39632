#pragma once
// Reading KiCad's S-expression text token by token, as KiCad's own lexer
// hands it to its parser: "(", ")", quoted strings with their escapes
// resolved, and bare atoms (keywords, numbers, unquoted names). The tokens
// come from the structural pass (token_finder.h) a stretch at a time, so
// the text is looked at for structure once and a reader only ever moves
// forward over tokens.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sexpr/token_finder.h"

namespace lumo {

enum class TokenKind : std::uint8_t { open, close, string, atom, end };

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
    std::string_view text() const { return text_; }
    void next();

    // The current token's bytes as written: a string with its quotes.
    std::string_view token() const { return {text_.data() + at_, token_end() - at_}; }
    // A bare atom's bytes, or a string's between its quotes (escapes as
    // written); empty for parentheses and at the end.
    std::string_view raw() const;
    // Whether the current token is a string holding a backslash.
    bool has_escapes() const;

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
    // The current "(" and its list skipped whole.
    void skip_list();

    // Whether the text had a NUL byte up to the current token's stretch.
    bool saw_nul() const { return finder_.saw_nul(); }

private:
    static constexpr std::size_t kRoom = 4096;

    // Where the current token's bytes end: before the spaces that lead to
    // the next token.
    std::size_t token_end() const;
    void refill();

    std::string_view text_;
    TokenFinder finder_;
    std::array<std::uint32_t, kRoom> offsets_{};
    std::size_t next_ = 0;   // the next token's place in offsets_
    std::size_t count_ = 0;  // offsets_ in use
    std::size_t at_ = 0;
    TokenKind kind_ = TokenKind::end;
};

// Where one line of the text begins: 1 for the first.
std::size_t line_of(std::string_view text, std::size_t offset);

}  // namespace lumo
