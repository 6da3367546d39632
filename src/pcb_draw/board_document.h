#pragma once
// The board pipeline: a .kicad_pcb text in, the identity-tagged SVG document
// and the board metadata out. With layers from the KiCad export service the
// document shows KiCad's drawing under a transparent interaction overlay;
// without them the program draws the board itself.
#include <string>
#include <string_view>

#include "kicad/export_layers.h"
#include "pcb_draw/board_meta.h"

namespace lumo {

struct RenderedBoard {
    std::string svg;
    BoardMeta meta;
};

// Never fails; an unreachable service means a self-rendered document and one
// line on standard error.
RenderedBoard render_board(std::string_view board_text, const ServiceSettings& service);

}  // namespace lumo
