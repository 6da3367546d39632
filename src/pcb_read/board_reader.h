#pragma once
// Turns the text of a .kicad_pcb file into the board model, reading it as
// KiCad 9 reads it: boards of KiCad 5 (20171130) on, KiCad 6's development
// formats, KiCad 6 to 9, and KiCad 10 as far as its items are known. What a
// board says that the model has no place for is passed over; an item that
// lacks a field it needs is left out; where the text is cut short or breaks
// off, the items before the break are kept and a warning says where.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "pcb_read/board_model.h"

namespace lumo {

// From this size of board text on, reading and drawing use more threads:
// on smaller boards it saves little time, and their own memory would be a
// large share of the whole.
constexpr std::size_t kBigBoardText = std::size_t{2} << 20;

struct BoardRead {
    BoardModel model;
    std::vector<std::string> warnings;  // one line each
};

// Nothing when `text` starts as a KiCad board does ("(kicad_pcb", after an
// optional byte order mark and white space); otherwise why it is not one.
// Cheap: it looks at the text's start only.
Status check_board_head(std::string_view text);

// The board, or why `text` is not one (check_board_head).
Result<BoardRead> read_board(std::string_view text);

}  // namespace lumo
