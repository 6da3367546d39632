#pragma once
// The thirteen layer groups of a board drawn by the program itself, when the
// export service has nothing to offer: zones, copper, fabrication, pads, vias,
// silkscreen, courtyards and the edge, each pad and via carrying its identity.
#include <string>

#include "pcb_read/board_model.h"

namespace lumo {

// `parallel`: the upper layers (fabrication to edge) are written on a second
// thread while the copper is; the text is the same.
void write_self_layers(const BoardModel& model, std::string& out, bool parallel = false);

}  // namespace lumo
