#pragma once
// A schematic as a themed SVG in the board drawing's vocabulary (wires in the
// copper group with their net ids, junctions in the via group, symbols in the
// pad group, one hotspot per component) plus its metadata record.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/json_writer.h"
#include "sch/schematic_model.h"

namespace lumo {

struct SchematicComponent {
    std::string reference, value, footprint, mpn, lcsc;
    double x = 0, y = 0;
    std::array<double, 4> bbox{};
    std::size_t pin_count = 0;
};

struct SchematicMeta {
    double width_mm = 0;
    double height_mm = 0;
    std::array<double, 4> view_box{};
    std::map<std::string, std::string> net_names;
    std::vector<SchematicComponent> components;  // placed symbols other than power symbols
    std::size_t track_count = 0;                 // wires
    std::size_t via_count = 0;                   // junctions
    std::size_t pad_count = 0;                   // always 0
};

struct RenderedSchematic {
    std::string svg;
    SchematicMeta meta;
};

RenderedSchematic render_schematic(const SchematicModel& model);

// The record as JSON, with the board metadata's number, string and layout rules.
std::string meta_to_json(const SchematicMeta& meta, JsonStyle style);

}  // namespace lumo
