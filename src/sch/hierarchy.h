#pragma once
// A whole schematic: the root sheet and every sheet its sheet boxes lead to,
// each use of a file being a sheet of its own with KiCad's sheet path
// ("/", "/Power/", "/Power/Charger/").
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "sch/schematic_reader.h"

namespace lumo {

struct SchematicSheet {
    std::string path;  // "/" for the root, else "/" + the sheet names down to it, each followed by "/"
    std::string name;  // the sheet box's name ("" for the root)
    std::string file;  // the file as the sheet box names it (the root: as given)
    int parent = -1;   // index of the parent sheet, -1 for the root
    int box = -1;      // index of its sheet box in the parent's model
    int depth = 0;
    bool missing = false;  // its file could not be read: drawn empty
    std::shared_ptr<const SchematicModel> model;
    std::vector<std::string> references;  // per placed symbol, the reference in this use of the file
};

struct SchematicDesign {
    std::vector<SchematicSheet> sheets;  // the root first, then depth first in sheet box order
    std::vector<std::string> warnings;   // one line per sub-sheet that could not be read, and the readings' own
};

// Reads a sub-sheet's text; `path` is the file named by the sheet box, taken
// relative to the folder of the sheet that holds the box.
using SheetTextReader = std::function<Result<std::string>(const std::string& path)>;

// Follows the sheet boxes from the root down; fails when the root is not a
// schematic. A sub-sheet that cannot be read, or that would hold itself, is
// an empty sheet and one warning. The references, values and footprints a
// KiCad 6 root keeps for every sheet's symbols are given to them.
Result<SchematicDesign> load_design(const std::string& root_path, std::string_view root_text, const SheetTextReader& read);

// One sheet on its own (sheet boxes are drawn but not followed).
SchematicDesign single_sheet_design(SchematicModel model);

}  // namespace lumo
