#pragma once
// The drawn shapes board graphics (gr_*) and footprint graphics (fp_*)
// share: lines, rectangles, polygons, circles and arcs, read into their
// fields, then made SVG path data with the box around them, every point
// placed on the board.
#include <optional>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "pcb_read/board_in.h"

namespace lumo {

enum class ShapeKind { line, rect, poly, circle, arc };

// Where a footprint's local points land: turned by `angle`, then moved to
// `origin`. The default places board points where they are.
struct Placement {
    Point origin;
    double angle = 0;

    Point place(Point local) const;
};

// The first word of a shape's fill: KiCad 6 to 8 write solid and none,
// KiCad 9 yes and no.
enum class Fill { absent, solid, none, other };

/* (gr_line (start 0 0) (end 50 0) (stroke (width 0.1) (type solid)) (layer "Edge.Cuts")),
   (fp_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (width 0.12) (fill solid) (layer F.SilkS)) */
struct GraphicFields {
    std::optional<Point> start, mid, end, centre;
    std::optional<double> angle;  // before KiCad 6 an arc is its centre (start), its start (end) and this sweep
    std::vector<Point> points;
    std::optional<double> width;  // (width w), or (stroke (width w) …)
    std::string layer;
    Fill fill = Fill::absent;
};

// Reads the children of a drawn shape's item up to its ")": whether it came.
bool read_graphic_fields(BoardIn& in, GraphicFields& g);

struct Shape {
    std::string path;
    Box extent;
    bool closed = false;  // rectangles, polygons and circles enclose an area
};

// The shape `g` describes as `kind`, placed by `at`; nothing without the
// points it needs (a polygon needs two). `version` is the file's format.
std::optional<Shape> graphic_shape(ShapeKind kind, const GraphicFields& g, long version, const Placement& at = {});

}  // namespace lumo
