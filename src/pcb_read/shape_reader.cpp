/*
 * Reads a drawn shape in two stages: the field tables fill one GraphicFields whatever the shape,
 * then graphic_shape picks the fields its kind needs and builds the path and extent. Points stay
 * local until the builders put them through Placement, so paths and boxes come out in board
 * coordinates. Extents come from the geometry alone, with no stroke width added.
 */
#include "pcb_read/shape_reader.h"

#include <cmath>
#include <utility>

#include "pcb_read/point_list.h"

namespace lumo {
namespace {

/* (fill solid), (fill yes), (fill none), (fill no) */
void read_fill(BoardIn& in, GraphicFields& g) {
    // A fill that does not begin with an atom gives an empty word and ends as Fill::other;
    // Fill::absent is left for shapes with no fill child.
    const std::string_view word = in.kind() == TokenKind::atom ? in.token() : std::string_view();
    if (word == "solid" || word == "yes") g.fill = Fill::solid;
    else if (word == "none" || word == "no") g.fill = Fill::none;
    else g.fill = Fill::other;
}

constexpr auto kStroke = fields<BoardIn, GraphicFields>({
    {"width", number_into<&GraphicFields::width>},
});

/* (stroke (width 0.1) (type solid)) */
void read_stroke(BoardIn& in, GraphicFields& g) { read_fields(in, kStroke, g); }

constexpr auto kGraphic = fields<BoardIn, GraphicFields>({
    {"start", point_into<&GraphicFields::start>},
    {"end", point_into<&GraphicFields::end>},
    {"mid", point_into<&GraphicFields::mid>},
    {"center", point_into<&GraphicFields::centre>},
    {"angle", number_into<&GraphicFields::angle>},
    {"pts", points_into<&GraphicFields::points>},
    {"stroke", read_stroke},
    {"width", number_into<&GraphicFields::width>},
    {"layer", text_into<&GraphicFields::layer>},
    {"fill", read_fill},
});

Shape outline(std::vector<Point> points, bool closed) {
    Shape shape{polyline_path(points, closed), {}, closed};
    for (const Point& p : points) shape.extent.add(p);
    return shape;
}

Shape line(Point start, Point end, const Placement& at) {
    const Point a = at.place(start), b = at.place(end);
    Shape shape{line_path(a, b), {}, false};
    shape.extent.add(a);
    shape.extent.add(b);
    return shape;
}

// The four corners are placed one by one, since a turned footprint tilts the rectangle: (0 0) and
// (2 1) give local corners (0 0), (2 0), (2 1), (0 1).
Shape rect(Point s, Point e, const Placement& at) {
    return outline({at.place(s), at.place({e.x, s.y}), at.place(e), at.place({s.x, e.y})}, true);
}

std::optional<Shape> poly(std::vector<Point> points, const Placement& at) {
    if (points.size() < 2) return std::nullopt;
    for (Point& point : points) point = at.place(point);
    return outline(std::move(points), true);
}

// The second point lies on the rim and only gives the radius: centre (0 0) and rim (3 4) make 5.
// Placement turns and moves without scaling, so the local distance holds on the board.
Shape circle(Point c, Point e, const Placement& at) {
    const double r = std::sqrt((e.x - c.x) * (e.x - c.x) + (e.y - c.y) * (e.y - c.y));
    const Point placed = at.place(c);
    Shape shape{circle_path(placed, r), {}, true};
    shape.extent.add({placed.x - r, placed.y - r}, {placed.x + r, placed.y + r});
    return shape;
}

Shape arc(Point start, Point mid, Point end, const Placement& at) {
    const Point s = at.place(start), m = at.place(mid), e = at.place(end);
    return Shape{arc_path(s, m, e), arc_extent(s, m, e), false};
}

// An arc as files before KiCad 6 write it: from `start` about `centre` by
// `sweep` degrees, clockwise on screen for a positive sweep.
Shape sweep_arc(Point centre, Point start, double sweep, const Placement& at) {
    // Turns the start about the centre in local coordinates; arc places all three points
    // afterwards. With centre (0 0), start (1 0) and sweep 90, the end is (0 1), y pointing down,
    // and the middle is taken at 45 degrees.
    const auto turned = [&](double angle) {
        const Point p = rotate_point({start.x - centre.x, start.y - centre.y}, -angle);
        return Point{centre.x + p.x, centre.y + p.y};
    };
    return arc(start, turned(sweep / 2), turned(sweep), at);
}

}  // namespace

Point Placement::place(Point local) const {
    if (angle == 0 && origin.x == 0 && origin.y == 0) return local;  // board items stay exactly as written
    return to_board(local, origin, angle);
}

bool read_graphic_fields(BoardIn& in, GraphicFields& g) { return read_fields(in, kGraphic, g); }

std::optional<Shape> graphic_shape(ShapeKind kind, const GraphicFields& g, long version, const Placement& at) {
    switch (kind) {
    case ShapeKind::line:
        if (g.start && g.end) return line(*g.start, *g.end, at);
        break;
    case ShapeKind::rect:
        if (g.start && g.end) return rect(*g.start, *g.end, at);
        break;
    case ShapeKind::poly:
        return poly(g.points, at);
    case ShapeKind::circle:
        if (g.centre && g.end) return circle(*g.centre, *g.end, at);
        break;
    case ShapeKind::arc:
        // In the old form start holds the centre and end the arc's first point. An old file's arc
        // without an angle falls through to the three-point form.
        if (version < kArcsByThreePoints && g.start && g.end && g.angle) return sweep_arc(*g.start, *g.end, *g.angle, at);
        if (g.start && g.mid && g.end) return arc(*g.start, *g.mid, *g.end, at);
        break;
    }
    return std::nullopt;
}

}  // namespace lumo
