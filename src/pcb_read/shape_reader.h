#pragma once
// The geometry of a drawn shape (line, rectangle, polygon, circle or arc),
// shared by board graphics (gr_*) and footprint graphics (fp_*): its outline
// as SVG path data and the box around it, every point placed on the board.
#include <optional>
#include <string>
#include <string_view>

#include "common/geometry.h"
#include "pcb_read/graphic_fields.h"

namespace lumo {

enum class ShapeKind { line, rect, poly, circle, arc };

// Where a footprint's local points land: turned by `angle`, then moved to
// `origin`. The default places board points where they are.
struct Placement {
    Point origin;
    double angle = 0;

    Point place(Point local) const;
};

struct Shape {
    std::string path;
    Box extent;
    bool closed = false;  // rectangles, polygons and circles enclose an area
};

// Nothing when a required field is missing (a polygon needs two points).
std::optional<Shape> read_shape(ShapeKind kind, std::string_view block, const Placement& at = {});

// What the graphic readers take from an item: its fields read at once when
// it is usual (graphic_fields.h), else searched for.
struct GraphicItem {
    std::string_view block;
    std::optional<UsualGraphic> usual;
};
GraphicItem graphic_item(std::string_view block);

// The item's layer ("" without one), its stroke width (`fallback` without
// one) and its shape, as read_shape reads it.
std::string graphic_layer(const GraphicItem& item);
double graphic_width(const GraphicItem& item, double fallback);
std::optional<Shape> graphic_shape(ShapeKind kind, const GraphicItem& item, const Placement& at = {});

// Whether a shape's fill group asks for a filled area, read as KiCad reads it
// (by the first word of its first fill group, whatever white space stands
// around it; KiCad 6 to 8 write solid and none, KiCad 9 yes and no): solid or
// yes; `unless_none` instead fills all but none and no (and a missing group).
bool shape_filled(std::string_view block, bool unless_none = false);

}  // namespace lumo
