#include "sexpr/cursor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "sexpr/decimal.h"
#include "sexpr/escapes.h"

namespace lumo {
namespace {

constexpr std::array<TokenKind, 256> kKinds = [] {
    std::array<TokenKind, 256> kinds{};
    kinds.fill(TokenKind::atom);
    kinds['('] = TokenKind::open;
    kinds[')'] = TokenKind::close;
    kinds['"'] = TokenKind::string;
    return kinds;
}();

bool is_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view readable(std::string_view text) {
    return text.size() < std::numeric_limits<std::uint32_t>::max() ? text : std::string_view();
}

}  // namespace

Cursor::Cursor(std::string_view text, std::size_t from) : text_(readable(text)), finder_(text_, std::min(from, text_.size())) {
    refill();
    next();
}

void Cursor::refill() {
    count_ = finder_.find(offsets_.data(), offsets_.size());
    next_ = 0;
}

void Cursor::next() {
    if (count_ == 0) {  // past the end
        at_ = text_.size();
        kind_ = TokenKind::end;
        return;
    }
    at_ = offsets_[next_++];
    kind_ = at_ < text_.size() ? kKinds[static_cast<unsigned char>(text_[at_])] : TokenKind::end;
    if (next_ == count_) refill();
}

std::size_t Cursor::token_end() const {
    if (kind_ == TokenKind::open || kind_ == TokenKind::close) return at_ + 1;
    if (kind_ == TokenKind::end) return at_;
    std::size_t end = count_ == 0 ? text_.size() : offsets_[next_];
    while (end > at_ + 1 && is_space(text_[end - 1])) --end;
    return end;
}

std::string_view Cursor::raw() const {
    if (kind_ == TokenKind::atom) return token();
    if (kind_ != TokenKind::string) return {};
    std::size_t end = token_end();
    const bool closed = end >= at_ + 2 && text_[end - 1] == '"' && !escapes_closing_quote(text_.substr(at_ + 1, end - at_ - 2));
    if (closed) --end;
    return text_.substr(at_ + 1, end - at_ - 1);
}

bool Cursor::has_escapes() const {
    return kind_ == TokenKind::string && raw().find('\\') != std::string_view::npos;
}

void Cursor::take_text(std::string& to) {
    if (kind_ != TokenKind::atom && kind_ != TokenKind::string) {
        to.clear();
        return;
    }
    const std::string_view written = raw();
    if (kind_ == TokenKind::string && written.find('\\') != std::string_view::npos) unescape_into(written, to);
    else to.assign(written);
    next();
}

std::string Cursor::take_text() {
    std::string text;
    take_text(text);
    return text;
}

double Cursor::take_number(double otherwise) {
    if (kind_ != TokenKind::atom) return otherwise;
    const double value = read_decimal(token()).value_or(0);
    next();
    return value;
}

std::optional<double> Cursor::take_optional_number() {
    if (kind_ != TokenKind::atom) return std::nullopt;
    const auto value = read_decimal(token());
    if (value) next();
    return value;
}

bool Cursor::take_yes_no(bool otherwise) {
    if (kind_ != TokenKind::atom) return otherwise;
    const std::string_view word = token();
    const bool yes = word == "yes" || word == "true";
    if (!yes && word != "no" && word != "false") return otherwise;
    next();
    return yes;
}

bool Cursor::leave() {
    std::size_t depth = 0;
    for (;;) {
        switch (kind_) {
        case TokenKind::open:
            ++depth;
            break;
        case TokenKind::close:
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
        next();
    }
}

void Cursor::skip_list() {
    if (kind_ != TokenKind::open) return;
    next();
    leave();
}

std::size_t line_of(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, std::min(offset, text.size()));
    return 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
}

}  // namespace lumo
