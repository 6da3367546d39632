#include "common/geometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "common/number_format.h"

namespace lumo {
namespace {

constexpr double kMinusRadiansPerDegree = -0.017453292519943295;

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
    // Written into a buffer and made a string once: appended piece by piece,
    // the string would be allocated again as it grows.
    char buffer[4 * kShortFixed3Size + 6];
    char* p = buffer;
    const double numbers[] = {a.x, a.y, b.x, b.y};
    static constexpr std::string_view kBefore[] = {"M ", " ", " L ", " "};
    for (std::size_t k = 0; k < 4 && p; ++k) {
        p = std::copy(kBefore[k].begin(), kBefore[k].end(), p);
        p = write_short_fixed3(p, numbers[k]);
    }
    if (p) return std::string(buffer, p);
    std::string out = "M ";  // a number too large for the short form
    append_point(out, a.x, a.y);
    out += " L ";
    append_point(out, b.x, b.y);
    return out;
}

std::string polyline_path(const std::vector<Point>& points, bool closed) {
    std::string out;
    out.reserve(points.size() * 24 + 1);
    append_polyline_path(out, points, closed);
    return out;
}

void append_polyline_path(std::string& out, const std::vector<Point>& points, bool closed) {
    // A zone's outline has thousands of points: they are written into a
    // buffer that joins `out` when full, not appended number by number.
    constexpr std::size_t kPointRoom = 2 * kShortFixed3Size + 3;  // "L", two numbers, two spaces
    char buffer[4096];
    char* p = buffer;
    bool first = true;
    for (const Point& point : points) {
        if (static_cast<std::size_t>(buffer + sizeof buffer - p) < kPointRoom) {
            out.append(buffer, static_cast<std::size_t>(p - buffer));
            p = buffer;
        }
        *p++ = first ? 'M' : 'L';
        first = false;
        char* end = write_short_fixed3(p, point.x);
        if (end) *end++ = ' ';
        if (end) end = write_short_fixed3(end, point.y);
        if (!end) {  // a number too large for the short form
            out.append(buffer, static_cast<std::size_t>(p - buffer));
            append_point(out, point.x, point.y);
            end = buffer;
        }
        p = end;
        *p++ = ' ';
    }
    out.append(buffer, static_cast<std::size_t>(p - buffer));
    if (closed) out += 'Z';
}

std::string circle_path(Point centre, double r) {
    const auto half = [&](std::string& out, double to_x) {
        out += " A ";
        append_point(out, r, r);
        out += " 0 1 0 ";
        append_point(out, to_x, centre.y);
    };
    std::string out = "M ";
    append_point(out, centre.x - r, centre.y);
    half(out, centre.x + r);
    half(out, centre.x - r);
    return out;
}

std::optional<Circle> circle_through(Point s, Point m, Point e) {
    const double d = 2.0 * (s.x * (m.y - e.y) + m.x * (e.y - s.y) + e.x * (s.y - m.y));
    if (!(std::fabs(d) >= 1e-9)) return std::nullopt;
    const double s2 = s.x * s.x + s.y * s.y;
    const double m2 = m.x * m.x + m.y * m.y;
    const double e2 = e.x * e.x + e.y * e.y;
    const Point c{(s2 * (m.y - e.y) + m2 * (e.y - s.y) + e2 * (s.y - m.y)) / d,
                  (s2 * (e.x - m.x) + m2 * (s.x - e.x) + e2 * (m.x - s.x)) / d};
    return Circle{c, std::sqrt((s.x - c.x) * (s.x - c.x) + (s.y - c.y) * (s.y - c.y))};
}

namespace {

// Twice the signed area of the triangle a, b, c: its sign tells on which side
// of the line a-b the point c lies.
double cross(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// The arc through `m` is the long one when `m` and the centre lie on the same
// side of the chord from `s` to `e`.
bool is_long_arc(Point s, Point m, Point e, Point centre) { return cross(s, e, m) * cross(s, e, centre) > 0; }

}  // namespace

Box arc_extent(Point s, Point m, Point e) {
    Box box;
    box.add(s);
    box.add(e);
    const auto circle = circle_through(s, m, e);
    if (!circle) return box;
    const Point c = circle->centre;
    const double r = circle->r;
    // An axis extreme belongs to the arc when it lies on the same side of the
    // chord as the arc's middle point. One that is an end point already counts,
    // exactly as written rather than as recomputed from the centre (a middle
    // point stored to the nanometre can move the centre by a micrometre).
    const Point extremes[] = {{c.x + r, c.y}, {c.x - r, c.y}, {c.x, c.y + r}, {c.x, c.y - r}};
    const double side = cross(s, e, m);
    const auto near = [](Point a, Point b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) < 1e-3; };
    for (const Point& p : extremes)
        if (cross(s, e, p) * side > 0 && !near(p, s) && !near(p, e)) box.add(p);
    return box;
}

std::string arc_path(Point s, Point m, Point e) {
    const auto circle = circle_through(s, m, e);
    if (!circle) return line_path(s, e);
    // Clockwise on screen (or straight, or undecidable) sweeps with flag 1.
    const bool counter_clockwise = (m.y - s.y) * (e.x - m.x) > (e.y - m.y) * (m.x - s.x);
    std::string out = "M ";
    append_point(out, s.x, s.y);
    out += " A ";
    append_point(out, circle->r, circle->r);
    out += is_long_arc(s, m, e, circle->centre) ? " 0 1 " : " 0 0 ";
    out += counter_clockwise ? "0 " : "1 ";
    append_point(out, e.x, e.y);
    return out;
}

}  // namespace lumo
