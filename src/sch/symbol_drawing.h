#pragma once
// One placed symbol as an SVG group: its body, its pins with their names and
// numbers, its library texts and its visible fields, as KiCad lays them out.
#include <cstdint>
#include <string>
#include <vector>

#include "sch/schematic_model.h"

namespace lumo {

// <g class="lumo-symbol" data-ref="R1">…</g>; `reference` is the symbol's
// reference in its sheet, `pin_nets` the net of each pin (0: none).
void append_symbol(std::string& out, const PlacedSymbol& s, const std::string& reference,
                   const std::vector<std::uint64_t>& pin_nets);

// A drawn item with its stroke width (KiCad's default when 0) and fill.
void append_shape(std::string& out, const SymbolShape& shape, const char* colour);

// The reference as shown: with the unit letter for symbols of several units (U1A, U1B …).
std::string shown_reference(const PlacedSymbol& s, const std::string& reference);

}  // namespace lumo
