#include "sch/sheet_items_reader.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "common/ascii.h"
#include "sexpr/kicad_names.h"

namespace lumo {
namespace {

// A line's first two points; further ones are not used.
struct LineEnds {
    std::array<Point, 2> ends;
    std::size_t count = 0;
};

void read_line_xy(SheetIn& in, LineEnds& line) {
    const auto point = take_point(in);
    if (point && line.count < line.ends.size()) line.ends[line.count++] = *point;
}

constexpr auto kLinePoints = fields<SheetIn, LineEnds>({
    {"xy", read_line_xy},
});

void read_line_points(SheetIn& in, LineEnds& line) { read_fields(in, kLinePoints, line); }

constexpr auto kLine = fields<SheetIn, LineEnds>({
    {"pts", read_line_points},
});

/* (wire (pts (xy 10 10) (xy 20 10)) (stroke (width 0) (type default)) (uuid …)), also (bus …) */
std::optional<Wire> take_line(SheetIn& in) {
    LineEnds line;
    if (!read_fields(in, kLine, line) || line.count < 2) return std::nullopt;
    const auto [a, b] = line.ends;
    return Wire{a.x, a.y, b.x, b.y};
}

struct PointFields {
    std::optional<Point> at, size;
    double diameter = 0;  // 0 for the default
};

/* (bus_entry (at 10 10) (size 2.54 2.54) …), (junction (at 10 10) (diameter 0) …), (no_connect (at 10 10) …) */
constexpr auto kPointItem = fields<SheetIn, PointFields>({
    {"at", optional_point_into<&PointFields::at>},
    {"size", optional_point_into<&PointFields::size>},
    {"diameter", number_into<&PointFields::diameter>},
});

std::optional<PointFields> take_point_item(SheetIn& in) {
    PointFields f;
    if (!read_fields(in, kPointItem, f) || !f.at) return std::nullopt;
    return f;
}

struct LabelFields {
    TextPlace place;
    std::string shape;
};

/* (global_label "SDA" (shape input) (at 10 10 0) (fields_autoplaced yes) (effects (font (size 1.27 1.27)) (justify left)) …) */
constexpr auto kLabel = fields<SheetIn, LabelFields>({
    {"at", text_at_into<&LabelFields::place>},
    {"effects", effects_into<&LabelFields::place>},
    {"shape", text_into<&LabelFields::shape>},
    {"hide", hide_into<&LabelFields::place>, Need::flag},
});

// Names as KiCad shows them: "D_P{slash}SWDCLK" is "D_P/SWDCLK".
void read_label(SheetIn& in, SheetRead& read, LabelKind kind) {
    std::string name = unescape_kicad_name(in.take_text());
    LabelFields f;
    if (!read_fields(in, kLabel, f) || !f.place.at || name.empty()) return;
    const TextStyle& style = f.place.style;
    read.model.labels.push_back({std::move(name), f.place.at->x, f.place.at->y, kind, style.angle, std::move(f.shape), style});
}

struct TextBoxFields {
    TextPlace place;
    std::optional<Point> size;
    double border = 0;
};

void read_border(SheetIn& in, TextBoxFields& f) { f.border = take_stroke_width(in); }

/* (text_box "boxed" (at 40 40 0) (size 10 5) (margins …) (stroke (width 0) (type solid)) (fill (type none)) (effects …)) */
constexpr auto kTextBox = fields<SheetIn, TextBoxFields>({
    {"at", text_at_into<&TextBoxFields::place>},
    {"size", optional_point_into<&TextBoxFields::size>},
    {"stroke", read_border},
    {"effects", effects_into<&TextBoxFields::place>},
    {"hide", hide_into<&TextBoxFields::place>, Need::flag},
});

struct SheetFields {
    std::optional<Point> at, size;
    SheetBox box;
    std::vector<int> field_ids;                // per property, KiCad's number for it
    std::vector<std::size_t> unplaced_fields;  // properties without (at …): at the sheet's place
};

struct SheetProperty {
    TextPlace place;
    std::optional<double> id;
};

/* (property "Sheetname" "Power" (id 0) (at 10 9.3 0) (effects …)) */
constexpr auto kSheetProperty = fields<SheetIn, SheetProperty>({
    {"at", text_at_into<&SheetProperty::place>},
    {"effects", effects_into<&SheetProperty::place>},
    {"hide", hide_into<&SheetProperty::place>, Need::flag},
    {"id", number_into<&SheetProperty::id>},  // before KiCad 8
});

// KiCad's number for a sheet's property: 0 for its name, 1 for its file
// ("Sheetname" and "Sheetfile", before KiCad 7 "Sheet name" and "Sheet
// file"), else its own number from 2 on, or 2; a number taken already
// gives the next free one.
int sheet_field_id(std::string_view name, std::optional<double> written, const std::vector<int>& taken) {
    int id = written && *written >= 2 && *written < 1e6 ? static_cast<int>(*written) : 2;
    if (name == "Sheetname" || equals_ignoring_ascii_case(name, "Sheet name")) id = 0;
    else if (name == "Sheetfile" || equals_ignoring_ascii_case(name, "Sheet file")) id = 1;
    while (std::find(taken.begin(), taken.end(), id) != taken.end()) ++id;
    return id;
}

void read_sheet_property(SheetIn& in, SheetFields& f) {
    auto [name, value] = take_property_texts(in);
    SheetProperty property;
    if (!read_fields(in, kSheetProperty, property)) return;
    const int id = sheet_field_id(name, property.id, f.field_ids);
    f.field_ids.push_back(id);
    if (!property.place.at) f.unplaced_fields.push_back(f.box.fields.size());
    f.box.fields.push_back({std::move(name), std::move(value), property.place.at.value_or(Point{}), property.place.style});
}

// As KiCad 9 names a sheet: its properties in the order of their numbers,
// the first its name and the second its file, whatever they are called
// (KiCad 6 wrote them in the user's language: "Nom feuille", "Fichier de feuille").
void name_sheet(SheetFields& f) {
    std::vector<std::size_t> order(f.box.fields.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return f.field_ids[a] < f.field_ids[b]; });
    if (order.size() > 0) f.box.name = f.box.fields[order[0]].value;
    if (order.size() > 1) f.box.file = f.box.fields[order[1]].value;
}

void read_sheet_uuid(SheetIn& in, SheetFields& f) { in.take_text(f.box.uuid); }

/* (pin "EN" input (at 10 12.54 180) (effects (font (size 1.27 1.27)) (justify left)) (uuid …)) */
void read_sheet_pin(SheetIn& in, SheetFields& f) {
    std::string name = unescape_kicad_name(in.take_text());
    std::string shape = in.take_text();
    TextPlace place;
    if (read_text_place(in, place) && place.at && !name.empty())
        f.box.pins.push_back({std::move(name), std::move(shape), *place.at, place.style.angle, place.style});
}

/* (sheet (at 10 10) (size 30 20) (stroke …) (fill …) (uuid …) (property "Sheetname" "Power" (at 10 9.3 0) (effects …))
     (property "Sheetfile" "power.kicad_sch" …) (pin "EN" input …) (instances …)) */
constexpr auto kSheet = fields<SheetIn, SheetFields>({
    {"at", optional_point_into<&SheetFields::at>},
    {"size", optional_point_into<&SheetFields::size>},
    {"uuid", read_sheet_uuid},
    {"property", read_sheet_property},
    {"pin", read_sheet_pin},
});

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

/* (path "/sheet-uuid/symbol-uuid" (reference "C6") (unit 1) (value "100nF") (footprint "…")) */
constexpr auto kSymbolInstance = fields<SheetIn, SymbolInstance>({
    {"reference", text_into<&SymbolInstance::reference>},
    {"value", text_into<&SymbolInstance::value>},
    {"footprint", text_into<&SymbolInstance::footprint>},
});

void read_symbol_instance(SheetIn& in, SheetRead& read) {
    SymbolInstance instance{in.take_text(), {}, {}, {}};
    if (read_fields(in, kSymbolInstance, instance)) read.model.symbol_instances.push_back(std::move(instance));
}

constexpr auto kSymbolInstances = fields<SheetIn, SheetRead>({
    {"path", read_symbol_instance},
});

}  // namespace

void read_wire(SheetIn& in, SheetRead& read) {
    if (const auto line = take_line(in)) read.model.wires.push_back(*line);
}

void read_bus(SheetIn& in, SheetRead& read) {
    if (const auto line = take_line(in)) read.model.buses.push_back(*line);
}

void read_bus_entry(SheetIn& in, SheetRead& read) {
    const auto f = take_point_item(in);
    if (f && f->size) read.model.bus_entries.push_back({*f->at, {f->at->x + f->size->x, f->at->y + f->size->y}});
}

void read_junction(SheetIn& in, SheetRead& read) {
    if (const auto f = take_point_item(in)) read.model.junctions.push_back({f->at->x, f->at->y, f->diameter});
}

void read_no_connect(SheetIn& in, SheetRead& read) {
    if (const auto f = take_point_item(in)) read.model.no_connects.push_back(*f->at);
}

/* (label "SDA" (at 10 10 0) (effects …)) */
void read_local_label(SheetIn& in, SheetRead& read) { read_label(in, read, LabelKind::local); }
void read_global_label(SheetIn& in, SheetRead& read) { read_label(in, read, LabelKind::global); }
/* (hierarchical_label "EN" (shape input) (at 10 10 180) (effects …)) */
void read_hierarchical_label(SheetIn& in, SheetRead& read) { read_label(in, read, LabelKind::hierarchical); }

/* (text "note ~{RST}" (exclude_from_sim no) (at 30 30 0) (effects …)) */
void read_text(SheetIn& in, SheetRead& read) {
    std::string text = in.take_text();
    TextPlace place;
    if (read_text_place(in, place) && place.at) read.model.texts.push_back({std::move(text), *place.at, place.style});
}

void read_text_box(SheetIn& in, SheetRead& read) {
    std::string text = in.take_text();
    TextBoxFields f;
    if (read_fields(in, kTextBox, f) && f.place.at && f.size)
        read.model.text_boxes.push_back({{std::move(text), *f.place.at, f.place.style}, *f.size, f.border});
}

void read_sheet(SheetIn& in, SheetRead& read) {
    SheetFields f;
    if (!read_fields(in, kSheet, f) || !f.at || !f.size) return;
    f.box.at = *f.at;
    f.box.size = *f.size;
    name_sheet(f);
    for (const std::size_t field : f.unplaced_fields) f.box.fields[field].at = *f.at;
    read.model.sheets.push_back(std::move(f.box));
}

/* (paper "A4"), (paper "A3" portrait), (paper "User" 200 100) */
void read_paper(SheetIn& in, SheetRead& read) {
    const std::string name = in.take_text();
    std::optional<Point> size;
    if (name == "User") size = take_point(in);
    for (const PaperSize& paper : kPapers)
        if (name == paper.name) size = Point{paper.w, paper.h};
    std::string_view last = name;
    for (; in.kind() == TokenKind::atom || in.kind() == TokenKind::string; in.next()) last = in.raw();
    if (size && last == "portrait") std::swap(size->x, size->y);
    if (size && size->x > 0 && size->y > 0) read.model.paper = size;
}

/* (page "A4"), the paper of files up to 2020-05-06; later files number their page with it */
void read_page(SheetIn& in, SheetRead& read) {
    if (in.version <= kPaperWrittenAsPage) read_paper(in, read);
}

/* (symbol_instances (path …) …): KiCad reads them only from files before symbols kept their own */
void read_symbol_instances(SheetIn& in, SheetRead& read) {
    if (in.version < kInstancesInSymbols) read_fields(in, kSymbolInstances, read);
}

}  // namespace lumo
