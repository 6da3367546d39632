#pragma once
// Names of secondary output files and of a loaded board.
#include <string>
#include <string_view>

namespace lumo {

// Replaces the extension of the path's final component with `extension`
// (everything after its last dot, unless that dot is its first character),
// or appends "." and `extension` when it has none: out.svg -> out.meta.json,
// out -> out.meta.json, .svg -> .svg.meta.json. A path without a final file
// name ("", "/", "a/..") is returned unchanged.
std::string with_extension(std::string_view path, std::string_view extension);

// The final component without its extension (dir/amp.kicad_pcb -> amp), or
// "board" when the path has none or it is not valid UTF-8.
std::string display_name(std::string_view path);

}  // namespace lumo
