#pragma once
// A silkscreen text is drawn as a rounded plate with the letters in the
// board's colour, as if cut out of it: the plates of a layer are pieces of
// one path beneath its texts, and each text is one element.
#include <string>
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

// The text element, turned (and on the back mirrored) about its anchor.
void append_board_text(std::string& out, const BoardText& text);

// The path data of the text's plate, where the text's transform puts it.
void append_text_plate(std::string& out, const BoardText& text);

// A text on a copper layer: the letters themselves in the layer's colour.
std::string render_copper_text(const BoardText& text, std::string_view colour);

}  // namespace lumo
