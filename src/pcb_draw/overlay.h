#pragma once
// The interaction overlay of a service document: a transparent copy of every
// copper item, tagged with its net (and, for pads, component, pad number,
// size, shape and side) and its highlight colour, for the viewer to pick and
// light up.
#include <string>

#include "pcb_read/board_model.h"

namespace lumo {

std::string write_overlay(const BoardModel& model);

}  // namespace lumo
