#include "server/load_schematic.h"

#include "sch/hierarchy.h"
#include "server/load_board.h"
#include "server/state_text.h"
#include "sch/schematic_renderer.h"

namespace lumo {

Result<SchematicState> render_posted_schematic(const PostedSchematic& posted, std::vector<std::string>& warnings) {
    const auto read = [&posted](const std::string& path) -> Result<std::string> {
        const auto found = posted.sheets.find(path);
        if (found == posted.sheets.end()) return Error{"not among the posted sheets", {}};
        return found->second;
    };
    // The root has no folder, so its sub-sheets are looked up by the names their boxes give.
    const auto design = load_design("", posted.root, read);
    if (!design.ok()) return design.error();
    warnings = design.value().warnings;
    RenderedSchematic rendered = render_schematic(design.value());
    return SchematicState{std::move(rendered.svg), meta_to_json(rendered.meta, JsonStyle::compact)};
}

void attach_schematic(ServerStores& stores, const std::string& name, const SchematicState& schematic) {
    std::optional<BoardState> board;
    {
        std::lock_guard guard(stores.board.lock);
        board = stores.board.value;
    }
    make_current(stores, with_schematic(board, name, schematic));
}

}  // namespace lumo
