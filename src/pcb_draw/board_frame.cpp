#include "pcb_draw/board_frame.h"

#include "common/geometry.h"

namespace lumo {
namespace {

// The outline's extent: every edge item with its full arcs and circles.
Box outline_box(const BoardModel& model) {
    Box box;
    for (const auto& stroke : model.edge) box.add_box(stroke.extent);
    return box;
}

// Without an outline: the components' boxes and the tracks' ends.
Box content_box(const BoardModel& model) {
    Box box;
    for (const auto& c : model.components) box.add({c.bbox[0], c.bbox[1]}, {c.bbox[2], c.bbox[3]});
    for (const auto& t : model.tracks) {
        box.add({t.x1, t.y1});
        box.add({t.x2, t.y2});
    }
    return box;
}

}  // namespace

BoardFrame compute_frame(const BoardModel& model) {
    Box box = outline_box(model);
    if (box.empty()) box = content_box(model);
    if (box.empty()) box.add({0, 0}, {10, 10});
    const double left = box.min_x - 1, top = box.min_y - 1, right = box.max_x + 1, bottom = box.max_y + 1;
    return BoardFrame{left, top, right - left, bottom - top};
}

}  // namespace lumo
