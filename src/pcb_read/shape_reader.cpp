/*
 * Turns the text of a drawn item into a Shape: path data, the box around it and whether it is
 * closed. read_shape searches the block for the points, while graphic_shape takes those that
 * graphic_item has already read; both end in the same builders, so an item gives its shape by the
 * same geometry either way. Points are placed on the board before path and box are made from them,
 * which keeps the two in one coordinate system. The boxes follow the geometry alone and leave out
 * the stroke's width.
 */
#include "pcb_read/shape_reader.h"

#include <cmath>
#include <vector>

#include "pcb_read/block_fields.h"
#include "pcb_read/block_words.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/point_list.h"

namespace lumo {
namespace {

// Expects points that are already placed. The box grows by each corner, which is enough because
// the edges between them are straight.
Shape outline(std::vector<Point> points, bool closed) {
    Shape shape{polyline_path(points, closed), {}, closed};
    for (const Point& p : points) shape.extent.add(p);
    return shape;
}

/* (gr_line (start 0 0) (end 50 0) (stroke (width 0.1)) (layer "Edge.Cuts")) */
Shape line(Point start, Point end, const Placement& at) {
    const Point a = at.place(start), b = at.place(end);
    Shape shape{line_path(a, b), {}, false};
    shape.extent.add(a);
    shape.extent.add(b);
    return shape;
}

/* (gr_rect (start -1 -1) (end 1 1) (stroke (width 0.05)) (fill none) (layer "F.CrtYd")) */
Shape rect(Point s, Point e, const Placement& at) {
    // Each corner is placed by itself, because under a turned placement two opposite corners no
    // longer describe the rectangle. They go round the outline: (-1,-1) and (1,1) give (-1,-1),
    // (1,-1), (1,1), (-1,1), so no edge crosses another.
    return outline({at.place(s), at.place({e.x, s.y}), at.place(e), at.place({s.x, e.y})}, true);
}

/* (gr_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (stroke (width 0.1)) (fill solid) (layer "F.SilkS")) */
std::optional<Shape> poly(std::string_view block, const Placement& at) {
    std::vector<Point> points = read_xy_points(block);
    if (points.size() < 2) return std::nullopt;
    // Placed in place, and before outline() derives the path and the box from the same points.
    for (Point& point : points) point = at.place(point);
    return outline(std::move(points), true);
}

/* (gr_circle (center 0 0) (end 1 0) (stroke (width 0.12)) (layer "F.Fab")) */
Shape circle(Point c, Point e, const Placement& at) {
    // The radius comes from the local points, since turning and moving keep distances: centre
    // (0,0) with end (3,4) gives 5. Only the centre has to be placed.
    const double r = std::sqrt((e.x - c.x) * (e.x - c.x) + (e.y - c.y) * (e.y - c.y));
    const Point placed = at.place(c);
    Shape shape{circle_path(placed, r), {}, true};
    shape.extent.add({placed.x - r, placed.y - r}, {placed.x + r, placed.y + r});
    return shape;
}

/* (gr_arc (start 0 5) (mid 1.5 1.5) (end 5 0) (stroke (width 0.1)) (layer "Edge.Cuts")) */
Shape arc(Point start, Point mid, Point end, const Placement& at) {
    const Point s = at.place(start), m = at.place(mid), e = at.place(end);
    // An arc can bulge beyond its end points, so its box is worked out from all three points and
    // not from the ends alone.
    return Shape{arc_path(s, m, e), arc_extent(s, m, e), false};
}

std::optional<Point> first_point(const Pattern& pattern, std::string_view block) {
    const auto match = find_match(pattern, block);
    return match ? std::optional(match_point(*match)) : std::nullopt;
}

// A shape from its points, when it has those it needs.
std::optional<Shape> shape_of(ShapeKind kind, std::string_view block, const std::optional<Point>& start,
                              const std::optional<Point>& mid, const std::optional<Point>& end,
                              const std::optional<Point>& centre, const Placement& at) {
    // Each case tests the points it needs before it dereferences them. A polygon ignores the
    // points passed in and reads its own from the block.
    switch (kind) {
        case ShapeKind::line: return start && end ? std::optional(line(*start, *end, at)) : std::nullopt;
        case ShapeKind::rect: return start && end ? std::optional(rect(*start, *end, at)) : std::nullopt;
        case ShapeKind::poly: return poly(block, at);
        case ShapeKind::circle: return centre && end ? std::optional(circle(*centre, *end, at)) : std::nullopt;
        case ShapeKind::arc: return start && mid && end ? std::optional(arc(*start, *mid, *end, at)) : std::nullopt;
    }
    // Each enumerator returns above; only a value outside the enum gets here.
    return std::nullopt;
}

// The first word of a shape's first fill group.
enum class FillWord { absent, solid, none, other };

// A missing group and an unknown word are kept apart from none, because shape_filled must treat
// them differently from it. A group without words, (fill), counts as other.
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
    const BoardPatterns& p = board_patterns();
    if (kind == ShapeKind::line || kind == ShapeKind::rect) {
        // A line and a rectangle need the same two points, so both ends are asked for together,
        // and either both come back or none.
        const auto ends = read_line_ends(p.start_pair, p.end_pair, p.start_end_pair, block);
        if (!ends) return std::nullopt;
        return shape_of(kind, block, ends->start, {}, ends->end, {}, at);
    }
    if (kind == ShapeKind::poly) return poly(block, at);
    // Circle and arc share this search. Polygons have left by now, as they need no end point.
    const auto end = first_point(p.end_pair, block);
    if (kind == ShapeKind::circle) return shape_of(kind, block, {}, {}, end, first_point(p.center_pair, block), at);
    return shape_of(kind, block, first_point(p.start_pair, block), first_point(p.mid_pair, block), end, {}, at);
}

// Keeps a view of the block, so its text must live as long as the item. The functions below look
// at `usual` first and search the block only when it is not set.
GraphicItem graphic_item(std::string_view block) { return {block, usual_graphic(block)}; }

std::string graphic_layer(const GraphicItem& item) {
    if (!item.usual) return field_text(board_patterns().layer_closed, item.block);
    return std::string(item.usual->layer.value_or(""));
}

double graphic_width(const GraphicItem& item, double fallback) {
    if (!item.usual) return field_number(board_patterns().width_value, item.block, fallback);
    return item.usual->width.value_or(fallback);
}

std::optional<Shape> graphic_shape(ShapeKind kind, const GraphicItem& item, const Placement& at) {
    if (!item.usual) return read_shape(kind, item.block, at);
    const UsualGraphic& g = *item.usual;
    // The block is still passed along for polygons, whose points are read from it even when the
    // other fields were read at once.
    return shape_of(kind, item.block, g.start, g.mid, g.end, g.center, at);
}

bool shape_filled(std::string_view block, bool unless_none) {
    const FillWord fill = read_fill(block);
    // With (fill none) both modes give false and with (fill solid) both give true. They differ for
    // a missing group or an unknown word: false by default, true with `unless_none`.
    return unless_none ? fill != FillWord::none : fill == FillWord::solid;
}

}  // namespace lumo
