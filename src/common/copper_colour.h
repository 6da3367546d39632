#pragma once
// The colour of a copper layer, used for zones, tracks and highlights.
#include <string_view>

namespace lumo {

// "F.Cu", "B.Cu", "In1.Cu" and "In2.Cu" have their own colours; any other
// name, the empty one included, is grey.
std::string_view copper_layer_colour(std::string_view layer);

// N for "InN.Cu" with N from 1 to 30; 0 for every other name.
int inner_layer_number(std::string_view layer);

}  // namespace lumo
