#pragma once
// Turns the text of a .kicad_pcb file into the board model. Never fails: a
// missing optional field takes its default and an item without a required
// field is skipped.
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

BoardModel scan_board(std::string_view text);

}  // namespace lumo
