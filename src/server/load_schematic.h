#pragma once
// A schematic posted to the live server: the root sheet's text and its
// sub-sheets' texts by the file names their sheet boxes use, drawn and kept
// beside the current board.
#include <map>
#include <string>
#include <vector>

#include "common/error.h"
#include "server/server_stores.h"

namespace lumo {

struct PostedSchematic {
    std::string root;
    std::map<std::string, std::string> sheets;  // "power.kicad_sch" -> its text
};

// Draws the schematic, or says why the root is not one; a sub-sheet missing
// from the map is drawn empty and named in the warnings.
Result<SchematicState> render_posted_schematic(const PostedSchematic& posted, std::vector<std::string>& warnings);

// Keeps the current board (if any) and puts the schematic beside it.
void attach_schematic(ServerStores& stores, const std::string& name, const SchematicState& schematic);

}  // namespace lumo
