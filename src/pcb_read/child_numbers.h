#pragma once
// The numbers of a field read at once where its child is written the usual
// way, and by the field's pattern everywhere else.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "common/pattern.h"

namespace lumo {

// The numbers of the child at the start of `text` written the usual way:
// "(keyword", up to three numbers each after white space, and ")" at once,
// each number as its field pattern's group reads it; what follows the ")" is
// not looked at. Nothing for any other text (another keyword, an angle
// followed by "unlocked", a space before the ")"), which the field's
// pattern then reads.
struct ChildNumbers {
    std::array<double, 3> values{};
    std::size_t count = 0;
};
std::optional<ChildNumbers> usual_numbers(std::string_view text, std::string_view keyword);

// Up to `most` numbers of the first match of `pattern` (whose fixed head is
// "(" and `keyword`) in `text` at or after `from`: at once from a child
// written the usual way at `from`, else from the search, each missing group 0
// as read_number reads it. Nothing without `least` numbers or a match.
std::optional<std::array<double, 3>> field_numbers(const Pattern& pattern, std::string_view text, std::size_t from,
                                                   std::string_view keyword, std::size_t least, std::size_t most);

}  // namespace lumo
