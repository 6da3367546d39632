#pragma once
// The thirteen layer groups of a board drawn by the program itself, when the
// export service has nothing to offer: zones, copper, fabrication, pads, vias,
// silkscreen, courtyards and the edge, each pad and via carrying its identity.
#include <string>

#include "pcb_read/board_model.h"

namespace lumo {

void write_self_layers(const BoardModel& model, std::string& out);

}  // namespace lumo
