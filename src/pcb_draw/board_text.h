#pragma once
// One silkscreen text as a finished SVG fragment: a rounded plate with the
// letters knocked out of it through a mask.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

// Numbers the masks of every text this process draws (ko0, ko1, ...), so
// identifiers stay unique across renderings and threads. Never reset.
extern std::atomic<std::uint64_t> knockout_counter;

std::string render_board_text(const BoardText& text);

// A text on a copper layer: the letters themselves in the layer's colour.
std::string render_copper_text(const BoardText& text, std::string_view colour);

}  // namespace lumo
