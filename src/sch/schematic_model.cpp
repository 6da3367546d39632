#include "sch/schematic_model.h"

#include "sch/block_access.h"
#include "sch/library_reader.h"
#include "sch/sheet_items_reader.h"
#include "sch/symbol_reader.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

// The symbol blocks one level inside `parent`: the library's symbols inside
// lib_symbols, the placed symbols inside the sheet.
std::vector<std::string_view> symbol_blocks(std::string_view parent) { return children(parent, "symbol"); }

// The sheet block from its "(kicad_sch" on; an unterminated file keeps the
// items that are complete.
std::string_view sheet_block(std::string_view text) {
    const auto blocks = find_blocks(text, "kicad_sch");
    if (blocks.empty()) return {};
    return text.substr(static_cast<std::size_t>(blocks.front().data() - text.data()));
}

// Power symbols name the nets at their pins (at their own place without pins).
void add_power_labels(SchematicModel& model) {
    for (const PlacedSymbol& s : model.placed) {
        if (!s.is_power || s.value.empty()) continue;
        std::vector<Point> points;
        for (const SymbolPin& pin : s.pins) points.push_back(pin.from);
        if (points.empty()) points.push_back({s.x, s.y});
        for (Point p : points) model.labels.push_back({s.value, p.x, p.y, LabelKind::power, 0, {}, {}});
    }
}

}  // namespace

SchematicModel read_schematic(std::string_view text) {
    SchematicModel model;
    const std::string_view sheet = sheet_block(text);
    if (const auto uuid = child(sheet, "uuid")) model.uuid = atom(*uuid, 1);
    if (const auto section = child(sheet, "lib_symbols")) model.library = read_library(symbol_blocks(*section));
    for (std::string_view block : child_blocks(sheet)) read_sheet_item(block, model);
    for (std::string_view block : symbol_blocks(sheet))
        if (auto s = read_placed_symbol(block, model.library)) model.placed.push_back(std::move(*s));
    add_power_labels(model);
    return model;
}

}  // namespace lumo
