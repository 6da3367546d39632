#pragma once
// The points of a (pts …) list: (xy x y) each, and arcs of an outline,
// (arc (start x y) (mid x y) (end x y)), by their three points.
#include <vector>

#include "common/geometry.h"
#include "pcb_read/board_in.h"

namespace lumo {

// Reads the children of the pts list the cursor is in onto `points`.
void read_points(BoardIn& in, std::vector<Point>& points);

/* (pts (xy 0 0) (xy 1 0) (xy 1 1)) into a member */
template <auto Member>
void points_into(BoardIn& in, owner_of<Member>& item) {
    read_points(in, item.*Member);
}

}  // namespace lumo
