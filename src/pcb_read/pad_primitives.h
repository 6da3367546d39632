#pragma once
// The primitives of a custom pad (gr_poly, gr_line, gr_circle, gr_arc,
// gr_rect inside its primitives group) as fills and strokes.
#include <string_view>
#include <vector>

#include "common/geometry.h"
#include "pcb_read/board_model.h"

namespace lumo {

// Every primitive of the pad block, kinds in the order above, pad-local
// points moved to `centre` (the copper's centre, before the pad's rotation).
// Width: its (width w), else 0. Lines and arcs are strokes. Polygons,
// circles and rectangles are filled when their (fill yes|solid) says so or
// when their width is 0 (an outline of no width would paint nothing), and
// are rings of their width otherwise.
std::vector<GraphicPath> read_pad_primitives(std::string_view pad_block, Point centre);

}  // namespace lumo
