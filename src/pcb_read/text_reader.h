#pragma once
// The fields every board and footprint text shares (gr_text, fp_text,
// property): position, layer, font, justification, visibility.
#include <optional>
#include <string>

#include "pcb_read/board_in.h"
#include "pcb_read/board_model.h"
#include "pcb_read/shape_reader.h"

namespace lumo {

/* (gr_text "REV A" (at 10 5 90) (layer "F.SilkS" knockout) (hide yes)
       (effects (font (size 1 1) (thickness 0.15) bold italic) (justify left bottom mirror) hide)) */
struct TextFields {
    std::optional<Point> at;
    double angle = 0;
    std::string layer;
    double height = 1.0, width = 1.0;  // (size h w)
    double thickness = 0;              // 0 when the file gives none
    bool bold = false, hidden = false;
    bool unlocked = false;  // (at x y a unlocked), (unlocked yes): a footprint text not kept upright
    char justify = 'c';                // 'l' for left, 'r' for right, else 'c'
};

// Reads the children of a text's item up to its ")" (its head, the kind
// and the string, already read): whether it came.
bool read_text_fields(BoardIn& in, TextFields& t);

// How a text is placed on the board.
struct TextPlacement {
    Placement at;               // where the footprint puts its local points
    bool keep_upright = false;  // footprint texts turn by half a turn rather than read upside down
    bool justify = true;        // whether the justify group is used
};

// The text `text` as drawn, with `t`'s position, angle, size and weight, on
// its layer (its side from the layer's name). The angle is the text's own:
// KiCad stores it already turned with the footprint. Nothing without a
// position.
std::optional<BoardText> placed_text(TextFields&& t, std::string text, const TextPlacement& placement);

}  // namespace lumo
