#pragma once
// Placed symbols: their properties (KiCad's text variables in them resolved),
// their instances, and the placed unit of their library symbol moved into
// sheet coordinates.
#include <string>
#include <string_view>

#include "sch/schematic_model.h"
#include "sch/sheet_in.h"

namespace lumo {

// Library point (y upwards) -> sheet point: turn by the placement angle
// (counter-clockwise), mirror (x: top to bottom, y: left to right), then
// move to the symbol's place.
Point place(Point local, const PlacedSymbol& s);

/* (symbol (lib_id "Device:R") (at 100 50 90) (mirror x) (unit 1) (uuid …) (property …) … (instances …)):
   joins the placed symbols when whole and with its lib_id and position, its library unit not yet placed */
void read_placed_symbol(SheetIn& in, SheetRead& read);

// The placed unit and body style of each symbol's library entry, moved
// onto the sheet, and the box around it: once the whole sheet is read, as
// the library may come after the symbols.
void place_units(SheetRead& read);

// Sets the text of the field `name` (Value, Footprint), as a file's
// instance data does, and what the symbol shows of its fields anew.
void set_field_text(PlacedSymbol& s, std::string_view name, std::string text);

}  // namespace lumo
