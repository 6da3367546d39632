#pragma once
// The items a sheet draws besides symbols: wires, buses, bus entries,
// junctions, no-connect marks, labels, texts, text boxes, sub-sheet boxes
// and the page size. Each reader takes one direct child of the sheet.
#include <string_view>

#include "sch/schematic_model.h"

namespace lumo {

// Adds the item to the model when it is one of the kinds above and has its
// required parts; returns whether the keyword was one of them.
bool read_sheet_item(std::string_view block, SchematicModel& model);

}  // namespace lumo
