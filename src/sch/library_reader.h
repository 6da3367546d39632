#pragma once
// The lib_symbols section of a schematic: every symbol's drawing by unit and
// body style, its pins and how their names and numbers show.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sch/schematic_model.h"

namespace lumo {

// A drawn item (rectangle, polyline, bezier, circle, arc) with its stroke and
// fill; nothing for other kinds or without their required parts.
std::optional<SymbolShape> read_shape(std::string_view block, std::string_view kind);

// `symbols` are the section's symbol blocks; a later symbol of one name
// replaces an earlier one.
std::unordered_map<std::string, LibrarySymbol> read_library(const std::vector<std::string_view>& symbols);

}  // namespace lumo
