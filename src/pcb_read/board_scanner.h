#pragma once
// Turns the text of a .kicad_pcb file into the board model. Never fails: a
// missing optional field takes its default and an item without a required
// field is skipped.
#include <cstddef>
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

// From this size of board text on, reading and drawing use a second thread:
// on smaller boards it saves little time, and its own memory would be a
// large share of the whole.
constexpr std::size_t kBigBoardText = std::size_t{2} << 20;

BoardModel scan_board(std::string_view text);

}  // namespace lumo
