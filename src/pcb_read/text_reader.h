#pragma once
// The fields every board and footprint text shares: visibility, position,
// angle, size, weight and justification.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "pcb_read/board_model.h"
#include "pcb_read/shape_reader.h"

namespace lumo {

// Where each fixed text the text fields are found by first stands in a
// block, npos where it does not: all found in one pass over the block's "(",
// so that each field's search starts at its head's first place rather than
// reading the block once per field.
enum TextMark : std::size_t { kMarkAt, kMarkSize, kMarkThickness, kMarkLayer, kMarkBold, kMarkHide, kMarkJustify };
inline constexpr std::string_view kTextMarkTexts[] = {"(at",       "(size",      "(thickness", "(layer",
                                                      "(bold yes)", "(hide yes)", "(justify"};
using TextMarks = std::array<std::size_t, std::size(kTextMarkTexts)>;
TextMarks text_marks(std::string_view block);

// (hide yes) anywhere in the block, or a bare "hide" among its own children
// (KiCad 6 and 7 write it that way).
bool text_hidden(std::string_view block, const TextMarks& marks);

// The group 1 text of the block's first layer field: "F.SilkS" of (layer "F.SilkS").
std::string text_layer(std::string_view block, const TextMarks& marks);

// "start" for (justify left ...), "end" for (justify right ...), else "middle".
std::string text_anchor(std::string_view block, const TextMarks& marks);

struct TextPlacement {
    Placement at;               // where the footprint puts its local points
    bool keep_upright = false;  // footprint texts turn by half a turn rather than read upside down
    bool justify = true;        // whether the block's justify group is read
};

// `text` with the block's position, angle, size and weight, on `layer` (its
// side from the layer's name). The angle is the block's own: KiCad stores it
// already turned with the footprint. Nothing without an at group.
std::optional<BoardText> read_text(std::string_view block, const TextMarks& marks, std::string text, std::string layer,
                                   const TextPlacement& placement);

}  // namespace lumo
