#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/geometry.h"
#include "common/number_format.h"

namespace lumo {
namespace {

TEST(RotatePoint, CounterClockwiseOnScreenAndTinyAnglesExact) {
    const Point p = rotate_point({1, 0}, 90);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, -1, 1e-12);
    const Point same = rotate_point({1, 0}, 0.0000005);
    EXPECT_EQ(same.x, 1.0);
    EXPECT_EQ(same.y, 0.0);
}

TEST(ToBoard, RotatesThenTranslates) {
    const Point p = to_board({1, 0}, {100, 50}, 90);
    EXPECT_NEAR(p.x, 100, 1e-12);
    EXPECT_NEAR(p.y, 49, 1e-12);
}

TEST(PathBuilders, ExactText) {
    EXPECT_EQ(line_path({1, 2}, {-3.5, 0.0004}), "M 1.000 2.000 L -3.500 0.000");
    // numbers of every length, and ones too large for the short form
    EXPECT_EQ(line_path({-0.0, 999.9996}, {123456.7894, -1e-9}), "M -0.000 1000.000 L 123456.789 -0.000");
    EXPECT_EQ(line_path({1e13, -2}, {0, -1e300}), "M 10000000000000.000 -2.000 L 0.000 " + fixed3(-1e300));
    EXPECT_EQ(polyline_path({{0, 0}, {1, 0}, {1, 1}}, true), "M0.000 0.000 L1.000 0.000 L1.000 1.000 Z");
    EXPECT_EQ(polyline_path({{0, 0}, {1, 0}}, false), "M0.000 0.000 L1.000 0.000 ");
    EXPECT_EQ(circle_path({1, 1}, 0.5),
              "M 0.500 1.000 A 0.500 0.500 0 1 0 1.500 1.000 A 0.500 0.500 0 1 0 0.500 1.000");
}

TEST(ArcPath, ThreePointArcsAndTheirSweep) {
    // clockwise on screen (y down) from (0,0) over (1,1) to (2,0) is counter-clockwise in the maths sense
    EXPECT_EQ(arc_path({0, 0}, {1, 1}, {2, 0}), "M 0.000 0.000 A 1.000 1.000 0 0 0 2.000 0.000");
    EXPECT_EQ(arc_path({0, 0}, {1, -1}, {2, 0}), "M 0.000 0.000 A 1.000 1.000 0 0 1 2.000 0.000");
    // collinear and coincident points fall back to a straight line
    EXPECT_EQ(arc_path({0, 0}, {1, 1}, {2, 2}), "M 0.000 0.000 L 2.000 2.000");
    EXPECT_EQ(arc_path({3, 3}, {3, 3}, {3, 3}), "M 3.000 3.000 L 3.000 3.000");
    // a middle point beyond the centre makes the long way round (large-arc flag 1)
    EXPECT_EQ(arc_path({-3, 4}, {0, -5}, {3, 4}), "M -3.000 4.000 A 5.000 5.000 0 1 1 3.000 4.000");
    EXPECT_EQ(arc_path({-3, 4}, {0, 5}, {3, 4}), "M -3.000 4.000 A 5.000 5.000 0 0 0 3.000 4.000");
}

TEST(ArcExtent, EndPointsAndTheAxisExtremesPassed) {
    const struct {
        Point s, m, e;
        std::array<double, 4> bounds;
    } cases[] = {
        {{0, 0}, {1, 1}, {2, 0}, {0, 0, 2, 1}},          // half circle: its lowest point
        {{-3, 4}, {0, -5}, {3, 4}, {-5, -5, 5, 4}},      // long arc: three extremes
        {{-3, 4}, {0, 5}, {3, 4}, {-3, 4, 3, 5}},        // short arc: one extreme
        {{0, 0}, {1, 1}, {2, 2}, {0, 0, 2, 2}},          // collinear: the line
        // an extreme at an end point keeps the end point's exact value
        {{136, 100}, {137.414214, 100.585786}, {138, 102}, {136, 100, 138, 102}},
    };
    for (const auto& c : cases) EXPECT_EQ(arc_extent(c.s, c.m, c.e).bounds(), c.bounds) << c.m.x << "," << c.m.y;
}

TEST(PathBuilders, AppendingWritesTheSameTextAfterWhatIsThere) {
    const std::vector<Point> points{{0, 0}, {1.5, -2}};
    for (const bool closed : {false, true}) {
        std::string out = "<path d=\"";
        append_polyline_path(out, points, closed);
        EXPECT_EQ(out, "<path d=\"" + polyline_path(points, closed));
    }
}

// A long outline is written in buffered runs; every point reads as its two
// numbers do alone, numbers too large for the short form among them.
TEST(PathBuilders, LongOutlinesAndHugeNumbersReadAsTheirNumbers) {
    std::vector<Point> points;
    for (int i = 0; i < 700; ++i) points.push_back({i * 1.25 - 300, i % 7 == 0 ? 1e13 + i : -0.0005 * i});
    points.push_back({-2e15, 3});
    std::string expected;
    for (const Point& p : points)
        expected += (expected.empty() ? "M" : "L") + fixed3(p.x) + " " + fixed3(p.y) + " ";
    EXPECT_EQ(polyline_path(points, false), expected);
    EXPECT_EQ(polyline_path(points, true), expected + "Z");
    EXPECT_NE(expected.find(" 10000000000007.000 L"), std::string::npos);  // the long form is there
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct BoxCase {
    const char* what;
    std::vector<Point> points;
    std::array<double, 4> expected;
};

TEST(Box, BoundsOfAddedPoints) {
    const BoxCase cases[] = {
        {"nothing added", {}, {kInf, kInf, -kInf, -kInf}},
        {"one point", {{2, -3}}, {2, -3, 2, -3}},
        {"any order", {{5, 1}, {-1, 7}, {2, -4}}, {-1, -4, 5, 7}},
        {"a NaN coordinate moves no bound", {{1, 2}, {kNaN, 9}, {-5, kNaN}}, {-5, 2, 1, 9}},
        {"only NaNs leave it empty", {{kNaN, kNaN}}, {kInf, kInf, -kInf, -kInf}},
        {"a NaN first does not stick", {{kNaN, kNaN}, {3, 4}}, {3, 4, 3, 4}},
    };
    for (const BoxCase& c : cases) {
        Box box;
        for (const Point& p : c.points) box.add(p);
        EXPECT_EQ(box.bounds(), c.expected) << c.what;
    }
}

TEST(Box, LowAndHighCornersMoveTheirOwnBoundsOnly) {
    Box box;
    box.add({1, 1}, {3, 3});
    box.add({4, 4}, {0, 0});  // a low corner above the high one: neither side widens
    EXPECT_EQ(box.bounds(), (std::array<double, 4>{1, 1, 3, 3}));
    box.add({kNaN, -2}, {kNaN, 8});
    EXPECT_EQ(box.bounds(), (std::array<double, 4>{1, -2, 3, 8}));
}

}  // namespace
}  // namespace lumo
