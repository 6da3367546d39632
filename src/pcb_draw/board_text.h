#pragma once
// A silkscreen text is drawn as a rounded plate with the letters in the
// board's colour, as if cut out of it: the plates of a layer are pieces of
// a few paths beneath its texts, and each text is one element.
#include <string>
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

// The text element, turned (and on the back mirrored) about its anchor.
void append_board_text(std::string& out, const BoardText& text);

// The plate of a text, before the text's transform: a rectangle with
// corners rounded by `radius`.
struct TextPlate {
    double x = 0, y = 0, width = 0, height = 0, radius = 0;
};
TextPlate text_plate(const BoardText& text);

// A plate is drawn as the rectangle `radius` inside it stroked 2 × `radius`
// wide with round joins in the plate's colour: the path data of that
// rectangle, where the text's transform puts it.
void append_text_plate(std::string& out, const BoardText& text, const TextPlate& plate);

// A text on a copper layer: the letters themselves in the layer's colour.
std::string render_copper_text(const BoardText& text, std::string_view colour);

}  // namespace lumo
