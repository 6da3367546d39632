#pragma once
// Reads one footprint block into the model: its pads, its fabrication,
// silkscreen and courtyard strokes, its visible silkscreen texts and one
// component record.
#include <string_view>

#include "pcb_read/board_model.h"
#include "pcb_read/nets.h"

namespace lumo {

// A footprint without an at group adds nothing at all.
void read_footprint(std::string_view block, const NetTable& nets, BoardModel& model);

}  // namespace lumo
