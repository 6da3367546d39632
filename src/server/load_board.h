#pragma once
// Makes a board the live server's current one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "server/server_stores.h"

namespace lumo {

// The most drawing a board text of `text_bytes` may produce under `settings`:
// drawing_factor times the text, at most drawing_bytes.
std::size_t drawing_limit(const Settings& settings, std::size_t text_bytes);

// Renders the board text with the drawing source of stores.drawing, stores
// it with its compact metadata under `name`, and refreshes the enrichment of
// its parts on the lookup workers, with `schematic` beside it (or none). A
// text that is not a KiCad board, or whose drawing passes drawing_limit, is
// refused with the reason, and the current board stays; what reading it
// noticed goes to standard error.
Status load_board(ServerStores& stores, const std::string& name, std::string_view board_text,
                  std::optional<SchematicState> schematic = std::nullopt);

// Makes `board` the current one, whole, and raises the board version.
void make_current(ServerStores& stores, BoardState board);

}  // namespace lumo
