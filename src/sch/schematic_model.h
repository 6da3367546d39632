#pragma once
// One KiCad schematic sheet (.kicad_sch) in memory: library symbol drawings,
// placed symbols moved into sheet coordinates, wires, junctions, labels, and
// the nets that wires form through shared end points and labels.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/geometry.h"

namespace lumo {

struct SymbolShape {
    enum class Kind { polyline, circle, pin };
    Kind kind = Kind::polyline;
    std::vector<Point> points;  // the centre for a circle, both ends for a pin line
    double radius = 0;          // circles only
};

/* (symbol (lib_id "Device:R") (at 100 50 90) (mirror x) (property "Reference" "R1" …) …) */
struct PlacedSymbol {
    std::string lib_id;
    std::string reference, value, footprint, mpn, lcsc;
    double x = 0, y = 0, angle = 0;
    char mirror = 0;  // 0, 'x' or 'y'
    bool is_power = false;
    std::vector<SymbolShape> shapes;  // sheet coordinates
    std::array<double, 4> bbox{};     // min x, min y, max x, max y
    std::size_t pin_count = 0;
};

/* (wire (pts (xy 10 10) (xy 20 10)) …) */
struct Wire {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::uint64_t net = 0;  // 1, 2, 3 … in order of each net's first wire
};

struct Junction {
    double x = 0, y = 0;
};

/* (label "SDA" (at 10 10 0) …), also global, hierarchical and power-symbol labels */
struct NetLabel {
    std::string name;
    double x = 0, y = 0;
};

struct SchematicModel {
    std::vector<PlacedSymbol> placed;
    std::vector<Wire> wires;
    std::vector<Junction> junctions;
    std::vector<NetLabel> labels;
    std::map<std::uint64_t, std::string> net_names;
    std::unordered_map<std::string, std::vector<SymbolShape>> library;
};

// Never fails: items without their required parts are skipped.
SchematicModel read_schematic(std::string_view text);

}  // namespace lumo
