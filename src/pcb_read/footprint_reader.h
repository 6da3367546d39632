#pragma once
// Reads one footprint block into the model: its pads, its fabrication,
// silkscreen and courtyard strokes, its visible silkscreen texts and one
// component record.
#include <span>
#include <string_view>

#include "pcb_read/board_model.h"
#include "pcb_read/board_structure.h"
#include "pcb_read/nets.h"

namespace lumo {

// A footprint without an at group adds nothing at all. `items` are the
// footprint's item blocks (board_structure.h): the items of each kind are
// read in text order, kind after kind.
void read_footprint(const FootprintBlocks& footprint, std::span<const KindBlock> items, const NetTable& nets,
                    BoardModel& model);

}  // namespace lumo
