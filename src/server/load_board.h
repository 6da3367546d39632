#pragma once
// Makes a board the live server's current one.
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "server/server_stores.h"

namespace lumo {

// Renders the board text with the drawing source of stores.drawing, stores
// it with its compact metadata under `name`, and refreshes the enrichment of
// its parts on the lookup workers, with `schematic` beside it (or none). A
// text that is not a KiCad board is refused with the reason, and the current
// board stays; what reading it noticed goes to standard error.
Status load_board(ServerStores& stores, const std::string& name, std::string_view board_text,
                  std::optional<SchematicState> schematic = std::nullopt);

}  // namespace lumo
