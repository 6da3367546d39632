#pragma once
// Placing footprint-local points on the board, the box around points, and
// turning lines, point lists, circles and three-point arcs into SVG path data
// (three-decimal numbers).
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct Point {
    double x = 0, y = 0;
};

// The axis-aligned box around what was added. It starts empty, with its lower
// bounds at +inf and its upper bounds at -inf, and each bound moves by fmin or
// fmax: a NaN coordinate never moves a bound, so a box given only NaNs stays
// as it started.
struct Box {
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    double min_x = kInf, min_y = kInf, max_x = -kInf, max_y = -kInf;

    void add(Point p) { add(p, p); }
    // Lower bounds towards `low`, upper bounds towards `high`, each on its own:
    // a `low` above `high` does not widen the other side.
    void add(Point low, Point high) {
        min_x = std::fmin(min_x, low.x);
        min_y = std::fmin(min_y, low.y);
        max_x = std::fmax(max_x, high.x);
        max_y = std::fmax(max_y, high.y);
    }
    void add_box(const Box& other) { add({other.min_x, other.min_y}, {other.max_x, other.max_y}); }
    // min x, min y, max x, max y
    std::array<double, 4> bounds() const { return {min_x, min_y, max_x, max_y}; }
    bool empty() const { return !(min_x <= max_x && min_y <= max_y); }
};

// The centre and radius of the circle through three points; nothing when
// they are collinear or coincide.
struct Circle {
    Point centre;
    double r = 0;
};
std::optional<Circle> circle_through(Point s, Point m, Point e);

// The box around the arc from `s` through `m` to `e` (its end points and
// every axis extreme it passes), or around the straight line when the points
// are collinear.
Box arc_extent(Point s, Point m, Point e);

// Turns (x, y) by `angle` degrees, counter-clockwise on screen with y down.
// Angles below 1e-6 in magnitude leave the point exactly as it is.
Point rotate_point(Point p, double angle);

// A footprint-local point in board coordinates: rotation, then translation.
Point to_board(Point local, Point origin, double angle);

// "M x1 y1 L x2 y2"
std::string line_path(Point a, Point b);

// "Mx y Lx y ... " with "Z" when closed.
std::string polyline_path(const std::vector<Point>& points, bool closed);
void append_polyline_path(std::string& out, const std::vector<Point>& points, bool closed);

// Two half circles: "M cx-r cy A r r 0 1 0 cx+r cy A r r 0 1 0 cx-r cy".
std::string circle_path(Point centre, double r);

// The circular arc from `s` through `m` to `e`, the long way round when `m`
// lies on the far side of the centre; the straight line from `s` to `e` when
// the three points are collinear or coincide.
std::string arc_path(Point s, Point m, Point e);

}  // namespace lumo
