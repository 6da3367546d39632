#include "server/load_board.h"

#include <thread>
#include <utility>
#include <vector>

#include "enrich/enrich_cache.h"
#include "pcb_draw/board_document.h"
#include "server/server_state.h"

namespace lumo {

Status load_board(const std::string& name, std::string_view board_text) {
    RenderedBoard board = render_board(board_text);
    std::vector<std::pair<std::string, std::string>> parts;
    for (const auto& c : board.meta.components)
        if (!c.mpn.empty()) parts.emplace_back(c.mpn, c.lcsc);
    BoardState state{name, std::move(board.svg), meta_to_json(board.meta, JsonStyle::compact)};
    {
        std::lock_guard guard(board_state.lock);
        board_state.value = std::move(state);
    }
    // refresh the board's parts in the background
    if (!parts.empty()) std::thread(warm_enrichment, std::move(parts)).detach();
    return std::nullopt;
}

}  // namespace lumo
