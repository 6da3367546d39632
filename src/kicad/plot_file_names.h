#pragma once
// The names kicad-cli gives the files of a --mode-multi plot: the board
// file's stem, a dash, and the layer's shown name with dots made underscores
// ("board-F_Silkscreen.svg"). The shown name is the one the board's layer
// table gives the layer, else KiCad's standard one.
#include <string>
#include <string_view>

namespace lumo {

std::string plot_file_name(std::string_view board_text, std::string_view stem, std::string_view layer);

}  // namespace lumo
