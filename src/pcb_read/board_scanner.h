#pragma once
// Turns the text of a .kicad_pcb file into the board model. Never fails: a
// missing optional field takes its default and an item without a required
// field is skipped.
#include <string>
#include <string_view>
#include <vector>

#include "pcb_read/board_model.h"

namespace lumo {

BoardModel scan_board(std::string_view text);

// `text` without the given blocks, which must be slices of it in text order
// and must not overlap. One-character (unterminated) blocks are kept.
std::string cut_blocks(std::string_view text, const std::vector<std::string_view>& blocks);

}  // namespace lumo
