#pragma once
// The drawing area of a board: its outline (or, without one, its components
// and tracks) plus a 1 mm margin. It becomes the document's view box.
#include "pcb_read/board_model.h"

namespace lumo {

struct BoardFrame {
    double x = 0, y = 0;  // top-left corner
    double width = 0, height = 0;

    double mirror_axis() const { return width * 0.5 + x; }
};

BoardFrame compute_frame(const BoardModel& model);

}  // namespace lumo
