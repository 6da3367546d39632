#pragma once
// Placed symbols: their properties, and the placed unit of their library
// symbol moved into sheet coordinates.
#include <string_view>

#include "sch/schematic_model.h"

namespace lumo {

// Library point (y upwards) -> sheet point: mirror, then turn by the
// placement angle, then move to the symbol's place.
Point place(Point local, const PlacedSymbol& s);

// Nothing when the block has no lib_id or no position.
std::optional<PlacedSymbol> read_placed_symbol(std::string_view block,
                                               const std::unordered_map<std::string, LibrarySymbol>& library);

}  // namespace lumo
