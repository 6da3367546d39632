#pragma once
// Schematic texts as SVG <text>: KiCad's letter height turned into a font
// size, alignment by anchor and baseline (computed here, as not every SVG
// renderer honours dominant-baseline), upright or reading upwards, several
// lines, and KiCad's markup (~{overbar}, _{sub}, ^{super}).
#include <string>
#include <string_view>

#include "common/geometry.h"

namespace lumo {

struct TextLook {
    double size = 1.27;      // KiCad letter height, mm
    bool vertical = false;   // reads upwards (turned a quarter counter-clockwise)
    char h_align = 'c';      // along the reading direction: 'l' start, 'c' middle, 'r' end
    char v_align = 'c';      // across it: 't' the point is above the letters, 'b' below them
    const char* colour = "#9fb0a8";
    const char* css_class = nullptr;
    bool bold = false;
    bool italic = false;
};

// The text's width as drawn (longest line), an estimate from its length.
double text_width(std::string_view text, double size);

// The text without KiCad's markup, as it reads.
std::string plain_text(std::string_view text);

void append_text(std::string& out, std::string_view text, Point at, const TextLook& look);

}  // namespace lumo
