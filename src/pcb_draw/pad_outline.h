#pragma once
// SVG path data of the pad bodies that a plain <rect> or <circle> cannot
// draw, built as KiCad builds them, around a centre in the pad's frame
// (before its rotation; y down).
#include <string>

#include "common/geometry.h"
#include "pcb_read/board_model.h"

namespace lumo {

// A rectangle of the pad's size whose corners are each sharp, rounded by
// `radius` or, where the pad's chamfered flags say so, cut by its chamfer
// ratio times the smaller side (at most half of it). Corners in the order
// top left, top right, bottom right, bottom left.
std::string chamfered_rect_path(const Pad& pad, Point centre, double radius);

// KiCad's trapezoid: with half sizes w, h and half deltas dx, dy (rect_delta
// x and y over two) the corners (-w + dy, -h - dx), (w - dy, -h + dx),
// (w + dy, h - dx), (-w - dy, h + dx).
std::string trapezoid_path(const Pad& pad, Point centre);

}  // namespace lumo
