#pragma once
// The thirteen layer groups of a board drawn by the program itself, when the
// export service has nothing to offer: zones, copper, fabrication, pads, vias,
// silkscreen, courtyards and the edge, each pad and via carrying its identity.
#include <functional>
#include <string>

#include "pcb_draw/drawing_budget.h"
#include "pcb_read/board_model.h"

namespace lumo {

// Takes the text written so far (its argument) and leaves it empty.
using DrawingDrain = std::function<void(std::string&)>;

// `parallel`: the upper layers (fabrication to edge) are written on a second
// thread while the copper is; the text is the same. `drain`, when given, is
// handed `out` after each group, so `out` holds no more than one group.
// `budget`, when given, counts the groups; once it is passed the drawing
// stops (see DrawingBudget).
void write_self_layers(const BoardModel& model, std::string& out, bool parallel = false,
                       const DrawingDrain& drain = {}, DrawingBudget* budget = nullptr);

}  // namespace lumo
