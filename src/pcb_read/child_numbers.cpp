/*
 * Reads a field's numbers with a strict cursor first and leaves whatever that declines to the
 * slower pattern search, so both must agree on each text the cursor accepts.
 */
#include "pcb_read/child_numbers.h"

#include "pcb_read/plain_cursor.h"

namespace lumo {

std::optional<ChildNumbers> usual_numbers(std::string_view text, std::string_view keyword) {
    PlainCursor cursor{text, 1};
    if (!text.starts_with('(') || cursor.word() != keyword) return std::nullopt;
    ChildNumbers numbers;
    while (cursor.spaces()) {
        // A fourth number would overrun the array, so "(at 1 2 3 4)" is declined.
        if (numbers.count == numbers.values.size()) return std::nullopt;
        const auto value = cursor.number();
        if (!value) return std::nullopt;
        numbers.values[numbers.count++] = *value;
    }
    if (!cursor.take(')')) return std::nullopt;
    return numbers;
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
