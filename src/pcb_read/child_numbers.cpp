#include "pcb_read/child_numbers.h"

#include "common/find_literal.h"
#include "pcb_read/plain_cursor.h"
#include "pcb_read/plain_steps.h"

namespace lumo {

namespace {

// The numbers of the child at `p`, read by the one-pass steps, which a ")"
// of the text after the child's start bounds: `end` is one past the text's
// last ")".
std::optional<ChildNumbers> numbers_before(const char* p, const char* end, std::string_view keyword) {
    const char* const k = p + 1;
    p = token_end(k, end);
    if (static_cast<std::size_t>(p - k) != keyword.size() || !same_bytes(k, keyword.data(), keyword.size()))
        return std::nullopt;
    ChildNumbers numbers;
    while (is_plain(kPlainSpace, *p)) {
        if (numbers.count == numbers.values.size()) return std::nullopt;
        if (!(p = plain_steps::number(plain_steps::spaces(p), numbers.values[numbers.count++]))) return std::nullopt;
    }
    if (*p != ')') return std::nullopt;
    return numbers;
}

}  // namespace

std::optional<ChildNumbers> usual_numbers(std::string_view text, std::string_view keyword) {
    // Without a ")" after its "(" no child is written the usual way.
    const std::size_t last_close = text.rfind(')');
    if (!text.starts_with('(') || last_close == std::string_view::npos || last_close == 0) return std::nullopt;
    return numbers_before(text.data(), text.data() + last_close + 1, keyword);
}

std::optional<std::array<double, 3>> field_numbers(const Pattern& pattern, std::string_view text, std::size_t from,
                                                   std::string_view keyword, std::size_t least, std::size_t most) {
    if (from >= text.size()) return std::nullopt;
    // With `least` 2, "(at 1 2)" gives {1, 2, 0}, while "(at 1)" goes on to the search, which may
    // match a later child.
    if (const auto usual = usual_numbers(text.substr(from), keyword); usual && usual->count >= least && usual->count <= most)
        return usual->values;
    const auto match = find_match(pattern, text, from);
    if (!match) return std::nullopt;
    std::array<double, 3> values{};
    for (std::size_t i = 0; i < most; ++i) values[i] = read_number(match->group(static_cast<int>(i) + 1));
    return values;
}

}  // namespace lumo
