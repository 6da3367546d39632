#include "common/copper_colour.h"

#include <array>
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

}  // namespace lumo
