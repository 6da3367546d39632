#pragma once
// Placing footprint-local points on the board and turning lines, point lists,
// circles and three-point arcs into SVG path data (three-decimal numbers).
#include <string>
#include <vector>

namespace lumo {

struct Point {
    double x = 0, y = 0;
};

// Turns (x, y) by `angle` degrees, counter-clockwise on screen with y down.
// Angles below 1e-6 in magnitude leave the point exactly as it is.
Point rotate_point(Point p, double angle);

// A footprint-local point in board coordinates: rotation, then translation.
Point to_board(Point local, Point origin, double angle);

// "M x1 y1 L x2 y2"
std::string line_path(Point a, Point b);

// "Mx y Lx y ... " with "Z" when closed.
std::string polyline_path(const std::vector<Point>& points, bool closed);

// Two half circles: "M cx-r cy A r r 0 1 0 cx+r cy A r r 0 1 0 cx-r cy".
std::string circle_path(Point centre, double r);

// The circular arc from `s` through `m` to `e`; the straight line from `s` to
// `e` when the three points are collinear or coincide.
std::string arc_path(Point s, Point m, Point e);

}  // namespace lumo
