// The wire grid against testing every wire: for wires of every direction,
// length and placement (on and across cell edges, far out, not finite) and
// points on, beside and just past them, both find the same wires.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "sch/wire_index.h"

namespace lumo {
namespace {

std::vector<std::uint32_t> every_wire_through(const std::vector<Wire>& wires, Point p) {
    std::vector<std::uint32_t> through;
    for (std::size_t w = 0; w < wires.size(); ++w)
        if (on_wire(p, wires[w])) through.push_back(static_cast<std::uint32_t>(w));
    return through;
}

TEST(WireIndex, FindsTheWiresTestingEveryWireFinds) {
    std::mt19937 random(7);
    const auto grid = [&](int cells) { return 2.54 * static_cast<double>(static_cast<int>(random() % static_cast<unsigned>(cells)) - cells / 2); };
    const auto any = [&](double span) { return std::uniform_real_distribution<double>(-span, span)(random); };
    std::vector<Wire> wires;
    for (int i = 0; i < 400; ++i) {
        const double x = i % 2 ? grid(40) : any(50), y = i % 3 ? grid(40) : any(50);
        switch (i % 5) {
            case 0: wires.push_back({x, y, x + grid(10), y}); break;                 // level, along cell edges
            case 1: wires.push_back({x, y, x, y + any(30)}); break;                  // upright
            case 2: wires.push_back({x, y, x + any(20), y + any(20)}); break;        // slanted
            case 3: wires.push_back({x, y, x + any(3000), y + any(3)}); break;       // too long for the grid
            default: wires.push_back({x, y, x, y}); break;                           // no length
        }
    }
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    wires.push_back({0, 0, inf, 0});
    wires.push_back({nan, 1, 2, 3});
    wires.push_back({1e13, 5, 1e13, 10});
    const WireIndex index = index_wires(wires);

    std::vector<Point> points = {{inf, 0}, {nan, nan}, {1e13, 7}, {-1e13, 0}, {0, 0}, {2.54, 2.54}, {-2.54, 0}};
    for (const Wire& w : wires) {
        for (double t : {0.0, 0.25, 0.5, 1.0}) {
            const Point on{w.x1 + (w.x2 - w.x1) * t, w.y1 + (w.y2 - w.y1) * t};
            points.push_back(on);
            for (double d : {0.004, -0.004, 0.006, 0.0049, -0.0051})
                points.push_back({on.x + d, on.y}), points.push_back({on.x, on.y + d});
        }
    }
    for (int i = 0; i < 2000; ++i) points.push_back({grid(40) + any(0.01), grid(40) + any(0.01)});
    for (const Point& p : points)
        ASSERT_EQ(wires_through(index, p), every_wire_through(wires, p)) << p.x << " " << p.y;
}

}  // namespace
}  // namespace lumo
