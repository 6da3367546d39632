#pragma once
// Which wires of a sheet pass through a point. A point is tested only against
// the wires whose extent covers its cell of a grid, so that joining labels and
// junctions to wires costs about one test per nearby wire, not one per wire
// of the sheet.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "common/geometry.h"
#include "sch/schematic_model.h"

namespace lumo {

// Whether `p` lies on the wire between its ends (within 0.005 mm).
bool on_wire(Point p, const Wire& w);

// A point on a whole-number grid: a cell of the wire index, or a position
// rounded to 0.01 mm when nets are joined.
struct GridKey {
    std::int64_t x, y;
    bool operator==(const GridKey&) const = default;
};

struct GridKeyHash {
    std::size_t operator()(const GridKey& c) const {
        return std::hash<std::int64_t>()(c.x) * 0x9E3779B97F4A7C15ULL ^ std::hash<std::int64_t>()(c.y);
    }
};

struct WireIndex {
    const std::vector<Wire>* wires = nullptr;
    std::unordered_map<GridKey, std::vector<std::uint32_t>, GridKeyHash> cells;  // wires over each cell
    std::vector<std::uint32_t> everywhere;  // over too many cells, or far out: tested for every point
};

WireIndex index_wires(const std::vector<Wire>& wires);

// The wires `p` lies on (on_wire), by increasing index.
std::vector<std::uint32_t> wires_through(const WireIndex& index, Point p);

}  // namespace lumo
