#pragma once
// One KiCad schematic sheet file (.kicad_sch) in memory: the library symbols
// it carries, the placed symbols moved into sheet coordinates (the placed
// unit and body style only), wires, buses, bus entries, junctions,
// no-connect marks, labels, texts, text boxes and the boxes of sub-sheets.
// Nets are not formed here: a file may be used by several sheets of a
// hierarchy, and its nets depend on where it is used (see netlist.h).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/geometry.h"

namespace lumo {

// How a text is set: (effects (font (size 1.27 1.27) bold italic) (justify left bottom) hide)
struct TextStyle {
    double size = 1.27;  // letter height, mm
    double angle = 0;    // degrees counter-clockwise on screen
    char h_align = 'c';  // 'l', 'c' or 'r'
    char v_align = 'c';  // 't', 'c' or 'b'
    bool hidden = false;
    bool bold = false;
    bool italic = false;
};

// A text at a point: texts of the sheet, field values, library texts.
struct PlacedText {
    std::string text;
    Point at;
    TextStyle style;
};

enum class FillKind { none, outline, background };

// A drawn library item in sheet coordinates. Rectangles and bezier curves
// are polylines; an arc is its start, middle and end point.
struct SymbolShape {
    enum class Kind { polyline, circle, arc };
    Kind kind = Kind::polyline;
    std::vector<Point> points;  // the centre for a circle
    double radius = 0;          // circles only
    double width = 0;           // stroke width, 0 for the default
    FillKind fill = FillKind::none;
};

// (pin passive line (at 0 3.81 270) (length 1.27) (name "~") (number "1"))
struct SymbolPin {
    Point from, to;  // the connection point and the end at the body
    std::string number, name, type, shape;
    double name_size = 1.27, number_size = 1.27;
    bool hidden = false;
};

// A library item and the unit and body style it belongs to (0: all).
template <class Item>
struct UnitItem {
    Item item;
    int unit = 0;
    int body_style = 0;
};

// (symbol "Device:R" (pin_names (offset 0)) (symbol "R_0_1" …) (symbol "R_1_1" …)) in library
// coordinates (y upwards, as the file writes them).
struct LibrarySymbol {
    std::vector<UnitItem<SymbolShape>> shapes;
    std::vector<UnitItem<SymbolPin>> pins;
    std::vector<UnitItem<PlacedText>> texts;
    double pin_name_offset = 0.508;  // 0: names outside the body, above the pin line
    bool show_pin_names = true;
    bool show_pin_numbers = true;
    bool is_power = false;
    int unit_count = 1;
};

// A symbol's property as placed: its position is on the sheet.
struct SymbolField {
    std::string name, value;
    Point at;
    TextStyle style;
};

/* (symbol (lib_id "Device:R") (at 100 50 90) (mirror x) (unit 1) (property "Reference" "R1" …) …) */
struct PlacedSymbol {
    std::string lib_id;
    std::string reference, value, footprint, mpn, lcsc;
    double x = 0, y = 0, angle = 0;
    char mirror = 0;  // 0, 'x' or 'y'
    int unit = 1;
    int body_style = 1;
    int unit_count = 1;  // more than one: the reference shows the unit letter (U1A, U1B …)
    bool is_power = false;
    std::vector<SymbolShape> shapes;  // sheet coordinates, the placed unit and body style only
    std::vector<SymbolPin> pins;      // likewise
    std::vector<PlacedText> texts;    // the library's texts of that unit
    std::vector<SymbolField> fields;  // every property, hidden ones included
    double pin_name_offset = 0.508;
    bool show_pin_names = true;
    bool show_pin_numbers = true;
    std::array<double, 4> bbox{};  // min x, min y, max x, max y of shapes and pins
    std::size_t pin_count = 0;
    std::string uuid;
    // (instances (project "p" (path "/root-uuid/sheet-uuid" (reference "R5")))): the reference
    // in each sheet that uses this file, for files used more than once.
    std::vector<std::pair<std::string, std::string>> instance_references;
};

/* (wire (pts (xy 10 10) (xy 20 10)) …), also (bus …) */
struct Wire {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

/* (bus_entry (at 10 10) (size 2.54 2.54)) from (x, y) to (x + dx, y + dy) */
struct BusEntry {
    Point from, to;
};

struct Junction {
    double x = 0, y = 0;
    double diameter = 0;  // 0 for the default
};

enum class LabelKind { local, global, hierarchical, power };

/* (label "SDA" (at 10 10 0) …), (global_label "SDA" (shape input) …), (hierarchical_label …);
   a power symbol's value also names its net, as a label of kind power */
struct NetLabel {
    std::string name;
    double x = 0, y = 0;
    LabelKind kind = LabelKind::local;
    double angle = 0;
    std::string shape;  // input, output, bidirectional, tri_state, passive
    TextStyle style;
};

/* (text_box "…" (at x y angle) (size w h) (stroke (width w)) (effects …)) */
struct TextBox {
    PlacedText text;
    Point size;
    double border = 0;  // stroke width; below 0 no border
};

/* (sheet (at x y) (size w h) (property "Sheetname" "Power") (property "Sheetfile" "power.kicad_sch") (pin "EN" input …)) */
struct SheetPin {
    std::string name;
    std::string shape;
    Point at;
    double angle = 0;
    TextStyle style;
};

struct SheetBox {
    std::string name, file, uuid;
    Point at, size;
    std::vector<SymbolField> fields;  // name and file fields as placed
    std::vector<SheetPin> pins;
};

/* (symbol_instances (path "/sheet-uuid/symbol-uuid" (reference "C6") (unit 1) (value "100nF") (footprint "…"))):
   how KiCad 6 keeps, in the root file, each symbol's reference in each sheet that uses its file, and
   its value and footprint */
struct SymbolInstance {
    std::string path;  // the uuids of the sheet boxes down to the sheet, then the symbol's
    std::string reference;
    std::string value, footprint;  // empty when the instance gives none
};

struct SchematicModel {
    std::string uuid;            // the file's own (uuid …)
    std::optional<Point> paper;  // the page size, mm, when the file names one
    std::vector<PlacedSymbol> placed;
    std::vector<Wire> wires;
    std::vector<Wire> buses;
    std::vector<BusEntry> bus_entries;
    std::vector<Junction> junctions;
    std::vector<Point> no_connects;
    std::vector<NetLabel> labels;  // local, global, hierarchical, then power labels
    std::vector<PlacedText> texts;
    std::vector<TextBox> text_boxes;
    std::vector<SymbolShape> graphics;  // lines, rectangles, circles and arcs drawn on the sheet
    std::vector<SheetBox> sheets;
    std::unordered_map<std::string, LibrarySymbol> library;
    std::vector<SymbolInstance> symbol_instances;  // a KiCad 6 root's
};

}  // namespace lumo
