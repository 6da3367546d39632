#include "server/load_board.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "pcb_draw/board_document.h"
#include "pcb_read/board_reader.h"
#include "server/enrich_cache.h"

namespace lumo {

Status load_board(ServerStores& stores, const std::string& name, std::string_view board_text,
                  std::optional<SchematicState> schematic) {
    if (auto refused = check_board_head(board_text)) return refused;  // the current board stays
    auto rendered = render_board(board_text, stores.drawing);
    if (!rendered.ok()) return rendered.error();
    RenderedBoard& board = rendered.value();
    for (const std::string& warning : board.warnings)
        std::fprintf(stderr, "[lumo-layout-viewer] warning: board %s: %s\n", name.c_str(), warning.c_str());
    std::vector<PartNumbers> parts;
    for (const auto& c : board.meta.components)
        if (!c.mpn.empty()) parts.push_back({c.mpn, c.lcsc});
    BoardState state{name, std::move(board.svg), meta_to_json(board.meta, JsonStyle::compact), std::move(schematic)};
    {
        std::lock_guard guard(stores.board.lock);
        stores.board.value = std::move(state);
    }
    stores.board_version.fetch_add(1);
    warm_enrichment(stores, parts);  // queued for the lookup workers
    return std::nullopt;
}

}  // namespace lumo
