#include <gtest/gtest.h>

#include "common/geometry.h"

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
}

}  // namespace
}  // namespace lumo
