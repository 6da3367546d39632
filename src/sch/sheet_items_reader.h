#pragma once
// The items a sheet draws besides symbols: wires, buses, bus entries,
// junctions, no-connect marks, labels, texts, text boxes, sub-sheet boxes,
// the page size, and KiCad 6's instance data of the symbols in a hierarchy.
// Each reader is called just after its keyword and stops at the item's ")":
// what it read joins the model when the item is whole and has its required
// parts.
#include "sch/sheet_in.h"

namespace lumo {

void read_wire(SheetIn& in, SheetRead& read);
void read_bus(SheetIn& in, SheetRead& read);
void read_bus_entry(SheetIn& in, SheetRead& read);
void read_junction(SheetIn& in, SheetRead& read);
void read_no_connect(SheetIn& in, SheetRead& read);
void read_local_label(SheetIn& in, SheetRead& read);
void read_global_label(SheetIn& in, SheetRead& read);
void read_hierarchical_label(SheetIn& in, SheetRead& read);
void read_text(SheetIn& in, SheetRead& read);
void read_text_box(SheetIn& in, SheetRead& read);
void read_sheet(SheetIn& in, SheetRead& read);
void read_paper(SheetIn& in, SheetRead& read);
void read_page(SheetIn& in, SheetRead& read);
void read_symbol_instances(SheetIn& in, SheetRead& read);

}  // namespace lumo
