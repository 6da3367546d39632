#include "common/geometry.h"

#include <cmath>

#include "common/number_format.h"

namespace lumo {
namespace {

constexpr double kMinusRadiansPerDegree = -0.017453292519943295;

void append_pair(std::string& out, double x, double y) {
    append_fixed3(out, x);
    out += ' ';
    append_fixed3(out, y);
}

}  // namespace

Point rotate_point(Point p, double angle) {
    if (std::fabs(angle) < 1e-6) return p;
    const double a = angle * kMinusRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    return Point{p.x * c - p.y * s, p.y * c + p.x * s};
}

Point to_board(Point local, Point origin, double angle) {
    const Point turned = rotate_point(local, angle);
    return Point{turned.x + origin.x, turned.y + origin.y};
}

std::string line_path(Point a, Point b) {
    std::string out = "M ";
    append_pair(out, a.x, a.y);
    out += " L ";
    append_pair(out, b.x, b.y);
    return out;
}

std::string polyline_path(const std::vector<Point>& points, bool closed) {
    std::string out;
    out.reserve(points.size() * 24 + 1);
    append_polyline_path(out, points, closed);
    return out;
}

void append_polyline_path(std::string& out, const std::vector<Point>& points, bool closed) {
    bool first = true;
    for (const Point& p : points) {
        out += first ? 'M' : 'L';
        first = false;
        append_pair(out, p.x, p.y);
        out += ' ';
    }
    if (closed) out += 'Z';
}

std::string circle_path(Point centre, double r) {
    const auto half = [&](std::string& out, double to_x) {
        out += " A ";
        append_pair(out, r, r);
        out += " 0 1 0 ";
        append_pair(out, to_x, centre.y);
    };
    std::string out = "M ";
    append_pair(out, centre.x - r, centre.y);
    half(out, centre.x + r);
    half(out, centre.x - r);
    return out;
}

std::string arc_path(Point s, Point m, Point e) {
    const double d = 2.0 * (s.x * (m.y - e.y) + m.x * (e.y - s.y) + e.x * (s.y - m.y));
    if (std::fabs(d) < 1e-9) return line_path(s, e);
    const double s2 = s.x * s.x + s.y * s.y;
    const double m2 = m.x * m.x + m.y * m.y;
    const double e2 = e.x * e.x + e.y * e.y;
    const double cx = (s2 * (m.y - e.y) + m2 * (e.y - s.y) + e2 * (s.y - m.y)) / d;
    const double cy = (s2 * (e.x - m.x) + m2 * (s.x - e.x) + e2 * (m.x - s.x)) / d;
    const double r = std::sqrt((s.x - cx) * (s.x - cx) + (s.y - cy) * (s.y - cy));
    // Clockwise on screen (or straight, or undecidable) sweeps with flag 1.
    const bool counter_clockwise = (m.y - s.y) * (e.x - m.x) > (e.y - m.y) * (m.x - s.x);
    std::string out = "M ";
    append_pair(out, s.x, s.y);
    out += " A ";
    append_pair(out, r, r);
    out += counter_clockwise ? " 0 0 0 " : " 0 0 1 ";
    append_pair(out, e.x, e.y);
    return out;
}

}  // namespace lumo
