#include "server/load_board.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "pcb_draw/board_document.h"
#include "pcb_read/board_reader.h"
#include "server/enrich_cache.h"
#include "server/state_text.h"

namespace lumo {
namespace {

Error too_large(const Settings& settings, std::size_t limit, std::size_t text_bytes) {
    return Error{"the drawing would be larger than " + std::to_string(limit) + " bytes, the most a board text of " +
                     std::to_string(text_bytes) + " bytes may draw (" + std::to_string(settings.drawing_factor) +
                     " times its size, at most " + std::to_string(settings.drawing_bytes >> 20) + " MiB)",
                 {}};
}

}  // namespace

std::size_t drawing_limit(const Settings& settings, std::size_t text_bytes) {
    const std::size_t most = settings.drawing_bytes;
    return text_bytes > most / settings.drawing_factor ? most : text_bytes * settings.drawing_factor;
}

Status load_board(ServerStores& stores, const std::string& name, std::string_view board_text,
                  std::optional<SchematicState> schematic) {
    if (auto refused = check_board_head(board_text)) return refused;  // the current board stays
    const std::size_t limit = drawing_limit(stores.settings, board_text.size());
    // The drawing goes into the state's text as it is drawn: it seldom needs
    // more than twice the board text, and room never touched takes no memory.
    StateWriter state(name, std::min(2 * board_text.size(), limit) + 65536);
    const RenderHooks hooks{.drain = [&state](std::string& piece) {
                                state.add_drawing(piece);
                                piece.clear();
                            },
                            .drawing_limit = limit};
    auto rendered = render_board(board_text, stores.drawing, hooks);
    if (!rendered.ok()) return rendered.error();
    const RenderedBoard& board = rendered.value();
    if (board.over_limit) return too_large(stores.settings, limit, board_text.size());
    for (const std::string& warning : board.warnings)
        std::fprintf(stderr, "[lumo-layout-viewer] warning: board %s: %s\n", name.c_str(), warning.c_str());
    std::vector<PartNumbers> parts;
    for (const auto& c : board.meta.components)
        if (!c.mpn.empty()) parts.push_back({c.mpn, c.lcsc});
    make_current(stores, state.finish(meta_to_json(board.meta, JsonStyle::compact), schematic));
    warm_enrichment(stores, parts);  // queued for the lookup workers
    return std::nullopt;
}

void make_current(ServerStores& stores, BoardState board) {
    std::optional<BoardState> replaced = std::move(board);
    {
        std::lock_guard guard(stores.board.lock);
        stores.board.value.swap(replaced);
    }
    stores.board_version.fetch_add(1);
}  // the replaced board goes here, once no answer shares its text

}  // namespace lumo
