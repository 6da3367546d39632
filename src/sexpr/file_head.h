#pragma once
// How a KiCad file begins: "(" and the keyword of its kind, after an
// optional byte order mark and white space.
#include <string_view>

#include "common/error.h"

namespace lumo {

// A kind of KiCad file: the keyword its text begins with, what it is
// called, and the command that draws it.
struct FileKind {
    std::string_view keyword, name, command;
};

inline constexpr FileKind kBoardFile{"kicad_pcb", "board", "render"};
inline constexpr FileKind kSchematicFile{"kicad_sch", "schematic", "render-sch"};

// Nothing when `text` begins as a file of `kind` does; otherwise why it is
// not one, saying so when it is a file of `other`. Cheap: it looks at the
// text's start only (white space and NUL bytes, which KiCad's lexer passes
// over, passed over too).
Status check_file_head(std::string_view text, const FileKind& kind, const FileKind& other);

}  // namespace lumo
