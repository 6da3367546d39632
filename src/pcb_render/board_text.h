#pragma once
// One silkscreen text as a finished SVG fragment: a rounded plate with the
// letters knocked out of it through a mask.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumo {

// Numbers the masks of every text this process draws (ko0, ko1, ...), so
// identifiers stay unique across renderings and threads. Never reset.
extern std::atomic<std::uint64_t> knockout_counter;

struct BoardText {
    std::string_view text;      // KiCad's stored "\n" (backslash, n) breaks lines
    bool bold = false;
    char side = 'F';            // 'B' mirrors the text about its anchor x
    std::string_view anchor;    // "start", "middle" or "end"
    double x = 0, y = 0;
    double angle = 0;           // degrees, counter-clockwise on screen
    double height = 1.0;
};

std::string render_board_text(const BoardText& text);

}  // namespace lumo
