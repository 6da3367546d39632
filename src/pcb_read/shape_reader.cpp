#include "pcb_read/shape_reader.h"

#include <cmath>
#include <vector>

#include "pcb_read/block_fields.h"
#include "pcb_read/block_words.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/point_list.h"

namespace lumo {
namespace {

Shape outline(std::vector<Point> points, bool closed) {
    Shape shape{polyline_path(points, closed), {}, closed};
    for (const Point& p : points) shape.extent.add(p);
    return shape;
}

/* (gr_line (start 0 0) (end 50 0) (stroke (width 0.1)) (layer "Edge.Cuts")) */
std::optional<Shape> line(std::string_view block, const Placement& at) {
    const BoardPatterns& p = board_patterns();
    const auto ends = read_line_ends(p.start_pair, p.end_pair, p.start_end_pair, block);
    if (!ends) return std::nullopt;
    const Point a = at.place(ends->start), b = at.place(ends->end);
    Shape shape{line_path(a, b), {}, false};
    shape.extent.add(a);
    shape.extent.add(b);
    return shape;
}

/* (gr_rect (start -1 -1) (end 1 1) (stroke (width 0.05)) (fill none) (layer "F.CrtYd")) */
std::optional<Shape> rect(std::string_view block, const Placement& at) {
    const BoardPatterns& p = board_patterns();
    const auto ends = read_line_ends(p.start_pair, p.end_pair, p.start_end_pair, block);
    if (!ends) return std::nullopt;
    const Point s = ends->start, e = ends->end;
    return outline({at.place(s), at.place({e.x, s.y}), at.place(e), at.place({s.x, e.y})}, true);
}

/* (gr_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (stroke (width 0.1)) (fill solid) (layer "F.SilkS")) */
std::optional<Shape> poly(std::string_view block, const Placement& at) {
    std::vector<Point> points = read_xy_points(block);
    if (points.size() < 2) return std::nullopt;
    for (Point& point : points) point = at.place(point);
    return outline(std::move(points), true);
}

/* (gr_circle (center 0 0) (end 1 0) (stroke (width 0.12)) (layer "F.Fab")) */
std::optional<Shape> circle(std::string_view block, const Placement& at) {
    const BoardPatterns& p = board_patterns();
    const auto centre = find_match(p.center_pair, block);
    const auto end = find_match(p.end_pair, block);
    if (!centre || !end) return std::nullopt;
    const Point c = match_point(*centre), e = match_point(*end);
    const double r = std::sqrt((e.x - c.x) * (e.x - c.x) + (e.y - c.y) * (e.y - c.y));
    const Point placed = at.place(c);
    Shape shape{circle_path(placed, r), {}, true};
    shape.extent.add({placed.x - r, placed.y - r}, {placed.x + r, placed.y + r});
    return shape;
}

/* (gr_arc (start 0 5) (mid 1.5 1.5) (end 5 0) (stroke (width 0.1)) (layer "Edge.Cuts")) */
std::optional<Shape> arc(std::string_view block, const Placement& at) {
    const BoardPatterns& p = board_patterns();
    const auto start = find_match(p.start_pair, block);
    const auto mid = find_match(p.mid_pair, block);
    const auto end = find_match(p.end_pair, block);
    if (!start || !mid || !end) return std::nullopt;
    const Point s = at.place(match_point(*start)), m = at.place(match_point(*mid)), e = at.place(match_point(*end));
    return Shape{arc_path(s, m, e), arc_extent(s, m, e), false};
}

// The first word of a shape's first fill group.
enum class FillWord { absent, solid, none, other };

FillWord read_fill(std::string_view block) {
    const std::string_view group = first_block(block, "fill");
    if (group.empty()) return FillWord::absent;
    const auto words = block_words(group);
    if (words.empty()) return FillWord::other;
    if (words.front() == "solid" || words.front() == "yes") return FillWord::solid;
    if (words.front() == "none" || words.front() == "no") return FillWord::none;
    return FillWord::other;
}

}  // namespace

Point Placement::place(Point local) const {
    if (angle == 0 && origin.x == 0 && origin.y == 0) return local;  // board items stay exactly as written
    return to_board(local, origin, angle);
}

std::optional<Shape> read_shape(ShapeKind kind, std::string_view block, const Placement& at) {
    switch (kind) {
        case ShapeKind::line: return line(block, at);
        case ShapeKind::rect: return rect(block, at);
        case ShapeKind::poly: return poly(block, at);
        case ShapeKind::circle: return circle(block, at);
        case ShapeKind::arc: return arc(block, at);
    }
    return std::nullopt;
}

bool shape_filled(std::string_view block, bool unless_none) {
    const FillWord fill = read_fill(block);
    return unless_none ? fill != FillWord::none : fill == FillWord::solid;
}

}  // namespace lumo
