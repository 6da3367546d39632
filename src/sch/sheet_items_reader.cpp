/*
 * Turns one block of a sheet file into an entry of the SchematicModel. read_sheet_item first tries
 * the block as a drawn shape, then looks its keyword up in a table and calls the reader found
 * there. Readers append to the model's lists, so items of a kind keep the file's order; the paper
 * size alone is overwritten. A block without a part its reader requires is dropped without an
 * error.
 */
#include "sch/sheet_items_reader.h"

#include <utility>

#include "sch/block_access.h"
#include "sch/library_reader.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

// Takes the first two points and ignores further ones: (xy 10 10) (xy 20 10) becomes 10, 10, 20,
// 10. With fewer than two there is no line.
std::optional<Wire> read_line(std::string_view block) {
    const std::vector<Point> points = child_points(block);
    if (points.size() < 2) return std::nullopt;
    return Wire{points[0].x, points[0].y, points[1].x, points[1].y};
}

void read_wire(std::string_view block, SchematicModel& model) {
    if (auto w = read_line(block)) model.wires.push_back(*w);
}

// Buses go to a list of their own, which keeps the indices of model.wires in step with the net ids
// resolved for wires.
void read_bus(std::string_view block, SchematicModel& model) {
    if (auto w = read_line(block)) model.buses.push_back(*w);
}

void read_bus_entry(std::string_view block, SchematicModel& model) {
    const auto at = child_point(block, "at"), size = child_point(block, "size");
    // The size is an offset with its sign, not an extent: at 10 10 with size 2.54 -2.54 ends at
    // 12.54, 7.46.
    if (at && size) model.bus_entries.push_back({*at, {at->x + size->x, at->y + size->y}});
}

void read_junction(std::string_view block, SchematicModel& model) {
    // A diameter of 0 is kept as it is; the renderer then uses its default.
    if (const auto at = child_point(block, "at")) model.junctions.push_back({at->x, at->y, child_number(block, "diameter", 1)});
}

void read_no_connect(std::string_view block, SchematicModel& model) {
    if (const auto at = child_point(block, "at")) model.no_connects.push_back(*at);
}

// Serves the three label keywords, which differ only in `kind`. A label without a name is dropped,
// as it could name no net.
void read_label(std::string_view block, LabelKind kind, SchematicModel& model) {
    const auto at = child_point(block, "at");
    std::string name = atom(block, 1);
    if (!at || name.empty()) return;
    const auto shape = child(block, "shape");
    // Atom 0 is the keyword, so in (at x y angle) the angle is atom 3. A label without a shape
    // block gets an empty shape.
    model.labels.push_back({std::move(name), at->x, at->y, kind, child_number(block, "at", 3),
                            shape ? atom(*shape, 1) : std::string(), read_text_style(block)});
}

void read_text(std::string_view block, SchematicModel& model) {
    if (const auto at = child_point(block, "at")) model.texts.push_back({atom(block, 1), *at, read_text_style(block)});
}

void read_text_box(std::string_view block, SchematicModel& model) {
    const auto at = child_point(block, "at"), size = child_point(block, "size");
    if (!at || !size) return;
    const auto stroke = child(block, "stroke");
    // Without a stroke block the width is 0, which still means a border; only a width below 0
    // turns it off.
    model.text_boxes.push_back({{atom(block, 1), *at, read_text_style(block)}, *size,
                                stroke ? child_number(*stroke, "width", 1) : 0});
}

// KiCad 6 wrote "Sheet name" and "Sheet file", later versions "Sheetname" and "Sheetfile".
void read_sheet(std::string_view block, SchematicModel& model) {
    const auto at = child_point(block, "at"), size = child_point(block, "size");
    if (!at || !size) return;
    SheetBox sheet;
    sheet.at = *at;
    sheet.size = *size;
    if (const auto uuid = child(block, "uuid")) sheet.uuid = atom(*uuid, 1);
    for (std::string_view property : children(block, "property")) {
        std::string name = atom(property, 1), value = atom(property, 2);
        // The value is copied here, not moved, because the field stored below still needs it.
        if (name == "Sheetname" || name == "Sheet name") sheet.name = value;
        else if (name == "Sheetfile" || name == "Sheet file") sheet.file = value;
        // Every property becomes a field, not just name and file. One without a position falls
        // back to the corner of the sheet box.
        sheet.fields.push_back({std::move(name), std::move(value), child_point(property, "at").value_or(*at),
                                read_text_style(property)});
    }
    // A pin needs both a position and a name, since the name is what ties it to a hierarchical
    // label in the sheet below.
    for (std::string_view pin : children(block, "pin")) {
        const auto pin_at = child_point(pin, "at");
        std::string name = atom(pin, 1);
        if (pin_at && !name.empty())
            sheet.pins.push_back({std::move(name), atom(pin, 2), *pin_at, child_number(pin, "at", 3), read_text_style(pin)});
    }
    model.sheets.push_back(std::move(sheet));
}

struct PaperSize {
    std::string_view name;
    double w, h;
};

// Millimetres in landscape, width first; a portrait page is made by swapping in read_paper, so new
// rows must be landscape too.
constexpr PaperSize kPapers[] = {
    {"A5", 210, 148},          {"A4", 297, 210},          {"A3", 420, 297},         {"A2", 594, 420},
    {"A1", 841, 594},          {"A0", 1189, 841},         {"A", 279.4, 215.9},      {"B", 431.8, 279.4},
    {"C", 558.8, 431.8},       {"D", 863.6, 558.8},       {"E", 1117.6, 863.6},     {"USLetter", 279.4, 215.9},
    {"USLegal", 355.6, 215.9}, {"USLedger", 431.8, 279.4},
};

// (paper "A4"), (paper "A3" portrait), (paper "User" 200 100)
void read_paper(std::string_view block, SchematicModel& model) {
    const std::vector<std::string> atoms = block_atoms(block);
    if (atoms.size() < 2) return;
    std::optional<Point> size;
    // "User" needs both numbers after it, and no row of the table bears that name, so the loop
    // below leaves this size alone.
    if (atoms[1] == "User" && atoms.size() >= 4) size = Point{read_number(std::string_view(atoms[2])), read_number(std::string_view(atoms[3]))};
    for (const PaperSize& paper : kPapers)
        if (atoms[1] == paper.name) size = Point{paper.w, paper.h};
    // The word counts only as the last atom: "A3" portrait turns 420 by 297 into 297 by 420.
    if (size && atoms.back() == "portrait") std::swap(size->x, size->y);
    // An unknown name or a size not above 0 leaves model.paper as it was, and without a page the
    // renderer frames the items alone.
    if (size && size->x > 0 && size->y > 0) model.paper = size;
}

using ItemReader = void (*)(std::string_view, SchematicModel&);

struct ItemKind {
    std::string_view keyword;
    ItemReader read;
};

// Keywords are compared whole, so "bus" does not catch "bus_entry" and the order of rows is free.
// The lambdas capture nothing, which lets them convert to the plain function pointer of
// ItemReader.
constexpr ItemKind kItems[] = {
    {"wire", read_wire},
    {"bus", read_bus},
    {"bus_entry", read_bus_entry},
    {"junction", read_junction},
    {"no_connect", read_no_connect},
    {"label", [](std::string_view b, SchematicModel& m) { read_label(b, LabelKind::local, m); }},
    {"global_label", [](std::string_view b, SchematicModel& m) { read_label(b, LabelKind::global, m); }},
    {"hierarchical_label", [](std::string_view b, SchematicModel& m) { read_label(b, LabelKind::hierarchical, m); }},
    {"text", read_text},
    {"text_box", read_text_box},
    {"sheet", read_sheet},
    {"paper", read_paper},
};

}  // namespace

bool read_sheet_item(std::string_view block, SchematicModel& model) {
    const std::string_view keyword = block_keyword(block);
    if (auto shape = read_shape(block, keyword)) {
        model.graphics.push_back(std::move(*shape));
        return true;
    }
    for (const ItemKind& kind : kItems) {
        if (kind.keyword != keyword) continue;
        kind.read(block, model);
        // True says that the keyword is known, not that an item was added: the reader may have
        // skipped an incomplete block.
        return true;
    }
    return false;
}

}  // namespace lumo
