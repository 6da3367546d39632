#pragma once
// The lib_symbols section of a schematic: every symbol's drawing by unit and
// body style, its pins and how their names and numbers show; and the drawn
// items (rectangles, lines, curves, circles, arcs) the symbols and the sheet
// itself share.
#include <optional>

#include "sch/schematic_model.h"
#include "sch/sheet_in.h"

namespace lumo {

enum class ShapeKind { rectangle, polyline, bezier, circle, arc };

// A drawn item with its stroke and fill, read up to its ")"; nothing
// without its required parts or when the text ends inside it.
std::optional<SymbolShape> take_shape(SheetIn& in, ShapeKind kind);

/* (lib_symbols (symbol "Device:R" …) …): a later symbol of one name replaces an earlier one */
void read_library(SheetIn& in, SheetRead& read);

}  // namespace lumo
