#pragma once
// A whole schematic as one themed SVG in the board drawing's vocabulary, each
// sheet its own group (wires in a copper group with their net ids, junctions
// in a via group, symbols in a pad group, one hotspot per placed symbol),
// plus its metadata record: the board's layout, then the sheets and the nets
// with the pins on them.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/json_writer.h"
#include "sch/hierarchy.h"

namespace lumo {

struct SchematicPinMeta {
    std::string number, name;
    std::uint64_t net = 0;  // 0: on no net
};

// One placed symbol other than a power symbol (a symbol of several units once per placed unit).
struct SchematicComponent {
    std::string reference, value, footprint, mpn, lcsc;
    double x = 0, y = 0;
    std::array<double, 4> bbox{};  // sheet coordinates of its own sheet
    std::size_t pin_count = 0;
    int unit = 1;
    std::size_t sheet = 0;  // index into the sheets
    std::vector<SchematicPinMeta> pins;
};

struct SchematicSheetMeta {
    std::string path, name, file;
    int parent = -1;
    bool missing = false;
    std::array<double, 4> view_box{};  // x, y, w, h of the sheet's group in the document
};

struct SchematicNetMeta {
    std::uint64_t id = 0;
    std::string name;
    std::vector<std::size_t> sheets;
    std::vector<std::pair<std::string, std::string>> pins;  // reference, pin number
};

struct SchematicMeta {
    double width_mm = 0;
    double height_mm = 0;
    std::array<double, 4> view_box{};
    std::map<std::string, std::string> net_names;  // net id -> name, named nets only
    std::vector<SchematicComponent> components;
    std::size_t track_count = 0;  // wires
    std::size_t via_count = 0;    // junctions
    std::size_t pad_count = 0;    // always 0
    std::vector<SchematicSheetMeta> sheets;
    std::vector<SchematicNetMeta> nets;
};

struct RenderedSchematic {
    std::string svg;
    SchematicMeta meta;
};

RenderedSchematic render_schematic(const SchematicDesign& design);

// The record as JSON, with the board metadata's number, string and layout rules.
std::string meta_to_json(const SchematicMeta& meta, JsonStyle style);

}  // namespace lumo
