#include "server/load_board.h"

#include "pcb_render/board_document.h"
#include "server/server_state.h"

namespace lumo {

Status load_board(const std::string& name, std::string_view board_text) {
    RenderedBoard board = render_board(board_text);
    BoardState state{name, std::move(board.svg), meta_to_json(board.meta, JsonStyle::compact)};
    std::lock_guard guard(board_state.lock);
    board_state.value = std::move(state);
    return std::nullopt;
}

}  // namespace lumo
