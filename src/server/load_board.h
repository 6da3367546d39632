#pragma once
// Makes a board the live server's current one.
#include <string>
#include <string_view>

#include "common/error.h"

namespace lumo {

// Renders the board text and stores it with its compact metadata under `name`.
Status load_board(const std::string& name, std::string_view board_text);

}  // namespace lumo
