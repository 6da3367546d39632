#include "sch/schematic_reader.h"

#include <utility>

#include "sch/library_reader.h"
#include "sch/sheet_items_reader.h"
#include "sch/symbol_reader.h"
#include "sexpr/file_head.h"

namespace lumo {
namespace {

/* (version 20231120): the first child, as KiCad writes and reads it; a date no file has counts as none */
void read_version(SheetIn& in, SheetRead&) {
    const double version = in.take_number();
    in.version = version >= 0 && version < 1e9 ? static_cast<long>(version) : 0;
}

void read_uuid(SheetIn& in, SheetRead& read) { in.take_text(read.model.uuid); }

template <ShapeKind Kind>
void read_graphic(SheetIn& in, SheetRead& read) {
    if (auto shape = take_shape(in, Kind)) read.model.graphics.push_back(std::move(*shape));
}

// The sheet's own items by keyword, the usual ones first.
constexpr auto kSheet = fields<SheetIn, SheetRead>({
    {"wire", read_wire},
    {"symbol", read_placed_symbol},
    {"junction", read_junction},
    {"label", read_local_label},
    {"no_connect", read_no_connect},
    {"global_label", read_global_label},
    {"hierarchical_label", read_hierarchical_label},
    {"text", read_text},
    {"bus", read_bus},
    {"bus_entry", read_bus_entry},
    {"polyline", read_graphic<ShapeKind::polyline>},
    {"rectangle", read_graphic<ShapeKind::rectangle>},
    {"circle", read_graphic<ShapeKind::circle>},
    {"arc", read_graphic<ShapeKind::arc>},
    {"bezier", read_graphic<ShapeKind::bezier>},
    {"text_box", read_text_box},
    {"sheet", read_sheet},
    {"lib_symbols", read_library},
    {"version", read_version},
    {"uuid", read_uuid},
    {"paper", read_paper},
    {"page", read_page},
    {"symbol_instances", read_symbol_instances},
});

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

Status check_schematic_head(std::string_view text) { return check_file_head(text, kSchematicFile, kBoardFile); }

Result<SchematicRead> read_schematic(std::string_view text) {
    if (auto refused = check_schematic_head(text)) return *refused;
    SheetIn in(text);
    SheetRead read;
    in.next();  // "(kicad_sch", checked above
    in.next();
    std::size_t cut_item = 0;   // where an item the text ends inside begins
    std::size_t closed_at = 0;  // where the schematic's ")" is
    for (;;) {
        const TokenKind kind = in.kind();
        if (kind == TokenKind::end) break;
        if (kind == TokenKind::close) {
            closed_at = in.offset();
            in.next();
            break;
        }
        if (kind != TokenKind::open) {
            in.next();  // a stray word between the sheet's items
            continue;
        }
        const std::size_t item = in.offset();
        in.next();
        if (const auto* field = in.kind() == TokenKind::atom ? kSheet.find(in.token()) : nullptr) {
            in.next();
            field->read(in, read);
        }
        if (!in.leave()) cut_item = item;
    }
    place_units(read);
    add_power_labels(read.model);

    SchematicRead result{std::move(read.model), {}};
    if (cut_item != 0)
        result.warnings.push_back("the schematic text ends inside the item at line " + std::to_string(line_of(text, cut_item)) +
                                  ": it is left out, with what follows");
    else if (closed_at == 0)
        result.warnings.push_back("the schematic text ends before the schematic's closing parenthesis");
    if (closed_at != 0 && in.offset() < text.size())
        result.warnings.push_back("the text after the schematic's closing parenthesis (line " +
                                  std::to_string(line_of(text, in.offset())) + ") is not read");
    return result;
}

}  // namespace lumo
