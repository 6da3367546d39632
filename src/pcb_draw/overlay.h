#pragma once
// The interaction overlay of a service document: a transparent copy of every
// copper item, tagged with its net (and, for pads, component, pad number,
// size, shape and side) and its highlight colour, for the viewer to pick and
// light up.
#include <string>

#include "pcb_draw/drawing_budget.h"
#include "pcb_read/board_model.h"

namespace lumo {

// With `budget`, the pads stop once it would be passed (it counts nothing itself).
std::string write_overlay(const BoardModel& model, const DrawingBudget* budget = nullptr);

}  // namespace lumo
