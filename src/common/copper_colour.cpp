/*
 * Looks layer names up by exact, case-sensitive match and parses inner layer numbers strictly, so
 * a near miss gets grey or 0.
 */
#include "common/copper_colour.h"

#include <array>
#include <charconv>
#include <utility>

namespace lumo {

std::string_view copper_layer_colour(std::string_view layer) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kColours{{
        {"F.Cu", "#c83434"},
        {"B.Cu", "#4b7bd0"},
        {"In1.Cu", "#c89b3a"},
        {"In2.Cu", "#3ab87a"},
    }};
    for (const auto& [name, colour] : kColours)
        if (name == layer) return colour;
    return "#9a9a9a";
}

int inner_layer_number(std::string_view layer) {
    if (!layer.starts_with("In") || !layer.ends_with(".Cu")) return 0;
    // Five characters are the fixed "In" and ".Cu": In12.Cu has seven, which leaves the two
    // digits.
    const std::string_view digits = layer.substr(2, layer.size() - 5);
    int number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The order matters: In.Cu leaves no digits, from_chars fails, and digits[0] is then not read.
    const bool whole = result.ec == std::errc() && result.ptr == digits.data() + digits.size() && digits[0] != '0';
    return whole && digits.size() <= 2 && number >= 1 && number <= 30 ? number : 0;
}

}  // namespace lumo
