#pragma once
// Turns the text of a .kicad_sch file into the sheet's model, reading it as
// KiCad 9 reads it: files of KiCad 6 to 9, and KiCad 10 as far as its items
// are known. What a sheet says that the model has no place for is passed
// over; an item that lacks a part it needs is left out; where the text is
// cut short, the items before the cut are kept and a warning says where.
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "sch/schematic_model.h"

namespace lumo {

struct SchematicRead {
    SchematicModel model;
    std::vector<std::string> warnings;  // one line each
};

// Nothing when `text` starts as a KiCad schematic does ("(kicad_sch", after
// an optional byte order mark and white space); otherwise why it is not one.
Status check_schematic_head(std::string_view text);

// The sheet, or why `text` is not one (check_schematic_head).
Result<SchematicRead> read_schematic(std::string_view text);

}  // namespace lumo
