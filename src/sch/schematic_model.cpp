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

// Power inputs make global nets: those of power symbols are named by the
// symbol's value, hidden ones of other symbols by the pin's own name. A
// power symbol without pins names the net at its place. Other pins of
// power symbols (a PWR_FLAG's output) name nothing.
void add_power_labels(SchematicModel& model) {
    for (const PlacedSymbol& s : model.placed) {
        if (s.is_power && s.pins.empty() && !s.value.empty()) model.labels.push_back({s.value, s.x, s.y, LabelKind::power, 0, {}, {}});
        for (const SymbolPin& pin : s.pins) {
            if (pin.type != "power_in" || !(s.is_power || pin.hidden)) continue;
            const std::string& name = s.is_power ? s.value : pin.name;
            if (!name.empty()) model.labels.push_back({name, pin.from.x, pin.from.y, LabelKind::power, 0, {}, {}});
        }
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
