#include "sch/wire_index.h"

#include <algorithm>
#include <cmath>

namespace lumo {
namespace {

constexpr double kCell = 2.54;
// More than on_wire's reach around a wire (0.005 across and along, so at most
// 0.0071 from its extent), with room for rounding.
constexpr double kMargin = 0.01;
// Coordinates beyond this (or not finite) are not put on the grid.
constexpr double kFar = 1e12;
constexpr double kMostCells = 1024;

bool near(double v) { return std::fabs(v) < kFar; }  // false for NaN and infinities

std::int64_t cell_of(double v) { return static_cast<std::int64_t>(std::floor(v / kCell)); }

}  // namespace

bool on_wire(Point p, const Wire& w) {
    const double dx = w.x2 - w.x1, dy = w.y2 - w.y1;
    const double length = std::hypot(dx, dy);
    if (length == 0) return false;
    const double across = std::abs((p.x - w.x1) * dy - (p.y - w.y1) * dx) / length;
    const double along = ((p.x - w.x1) * dx + (p.y - w.y1) * dy) / length;
    return across < 0.005 && along > -0.005 && along < length + 0.005;
}

WireIndex index_wires(const std::vector<Wire>& wires) {
    WireIndex index;
    index.wires = &wires;
    for (std::size_t i = 0; i < wires.size(); ++i) {
        const Wire& w = wires[i];
        const auto id = static_cast<std::uint32_t>(i);
        if (!(near(w.x1) && near(w.y1) && near(w.x2) && near(w.y2))) {
            index.everywhere.push_back(id);
            continue;
        }
        const std::int64_t x0 = cell_of(std::min(w.x1, w.x2) - kMargin), x1 = cell_of(std::max(w.x1, w.x2) + kMargin);
        const std::int64_t y0 = cell_of(std::min(w.y1, w.y2) - kMargin), y1 = cell_of(std::max(w.y1, w.y2) + kMargin);
        if (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) > kMostCells) {
            index.everywhere.push_back(id);
            continue;
        }
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y) index.cells[GridKey{x, y}].push_back(id);
    }
    return index;
}

std::vector<std::uint32_t> wires_through(const WireIndex& index, Point p) {
    const std::vector<Wire>& wires = *index.wires;
    std::vector<std::uint32_t> through;
    const auto test = [&](std::uint32_t w) {
        if (on_wire(p, wires[w])) through.push_back(w);
    };
    if (!(near(p.x) && near(p.y))) {  // only a wire far out too can reach it; test them all
        for (std::size_t w = 0; w < wires.size(); ++w) test(static_cast<std::uint32_t>(w));
        return through;
    }
    if (const auto cell = index.cells.find(GridKey{cell_of(p.x), cell_of(p.y)}); cell != index.cells.end())
        for (std::uint32_t w : cell->second) test(w);
    for (std::uint32_t w : index.everywhere) test(w);
    std::sort(through.begin(), through.end());
    return through;
}

}  // namespace lumo
