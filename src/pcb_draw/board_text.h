#pragma once
// One silkscreen text as a finished SVG fragment: a rounded plate with the
// letters in the board's colour, as if cut out of it.
#include <string>
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

void append_board_text(std::string& out, const BoardText& text);

// A text on a copper layer: the letters themselves in the layer's colour.
std::string render_copper_text(const BoardText& text, std::string_view colour);

}  // namespace lumo
