/*
 * Holds the slower paths of a forward walk over S-expression tokens, next to the inline ones in
 * the header. refill() fetches token offsets in batches and next() steps through them, refilling
 * as soon as the last one is used. So between calls offsets_[next_] is the following token's
 * offset, which token_end() needs to bound a string.
 */
#include "sexpr/cursor.h"

#include <algorithm>
#include <limits>

#include "sexpr/decimal.h"
#include "sexpr/escapes.h"

namespace lumo {
namespace {

std::string_view readable(std::string_view text) {
    // Offsets are kept in 32 bits, so a text too long for them is replaced by an empty one.
    return text.size() < std::numeric_limits<std::uint32_t>::max() ? text : std::string_view();
}

}  // namespace

Cursor::Cursor(std::string_view text, std::size_t from)
    : data_(readable(text).data()), size_(readable(text).size()), finder_(readable(text), std::min(from, size_)) {
    refill();
    next();
}

void Cursor::refill() {
    count_ = finder_.find(offsets_.data(), offsets_.size());
    next_ = 0;
    if (count_ == 0) {  // past the end: the end stays the next token
        offsets_[0] = static_cast<std::uint32_t>(size_);
        count_ = 1;
    }
}

std::string_view Cursor::escaped_raw() const {
    // A written "" leaves one byte here, its closing quote, and gives an empty result; in "a\" the
    // last quote is escaped, so it stays in the result.
    const std::string_view inside(data_ + at_ + 1, token_end() - at_ - 1);
    const std::size_t n = inside.size();
    // Closed by its last byte, unless that quote is escaped (or the opening one).
    const bool closed = n >= 1 && inside[n - 1] == '"' && (n == 1 || inside[n - 2] != '\\' || !escapes_closing_quote(inside.substr(0, n - 1)));
    return closed ? inside.substr(0, n - 1) : inside;
}

void Cursor::take_escaped_text(std::string& to) {
    const std::string_view written = raw();
    if (written.find('\\') != std::string_view::npos) unescape_into(written, to);
    else to.assign(written);
    next();
}

std::string Cursor::take_text() {
    std::string text;
    take_text(text);
    return text;
}

std::optional<double> Cursor::take_long_number() {
    const auto read = read_decimal(token());
    if (read) next();
    return read;
}

bool Cursor::take_yes_no(bool otherwise) {
    if (kind_ != TokenKind::atom) return otherwise;
    const std::string_view word = token();
    const bool yes = word == "yes" || word == "true";
    if (!yes && word != "no" && word != "false") return otherwise;
    next();
    return yes;
}

bool Cursor::leave_nested() {
    std::size_t depth = 0;
    for (;; next()) {
        switch (kind_) {
        case TokenKind::open:
            ++depth;
            break;
        case TokenKind::close:
            // Testing for depth 0 before the decrement keeps the unsigned depth from wrapping.
            if (depth == 0) {
                next();
                return true;
            }
            --depth;
            break;
        case TokenKind::end:
            return false;
        default:
            break;
        }
    }
}

std::size_t line_of(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace lumo
