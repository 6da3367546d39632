/*
 * Flattens a pts list into one run of points, in the order its children stand, appending to
 * whatever the vector already holds.
 */
#include "pcb_read/point_list.h"

namespace lumo {
namespace {

struct OutlineArc {
    Point start, mid, end;
};

/* (arc (start 0 0) (mid 1 1) (end 2 0)) */
constexpr auto kOutlineArc = fields<BoardIn, OutlineArc>({
    {"start", point_into<&OutlineArc::start>, Need::required},
    {"mid", point_into<&OutlineArc::mid>, Need::required},
    {"end", point_into<&OutlineArc::end>, Need::required},
});

/* (xy 1 2) */
void read_xy(BoardIn& in, std::vector<Point>& points) {
    const double x = in.take_number();
    points.push_back({x, in.take_number()});
}

void read_outline_arc(BoardIn& in, std::vector<Point>& points) {
    OutlineArc arc;
    // An arc that read_fields turns down adds nothing, so its three points go in together or not
    // at all: (0 0), (1 1) and (2 0) become three plain corners.
    if (!read_fields(in, kOutlineArc, arc)) return;
    points.insert(points.end(), {arc.start, arc.mid, arc.end});
}

constexpr auto kPoints = fields<BoardIn, std::vector<Point>>({
    {"xy", read_xy},
    {"arc", read_outline_arc},
});

}  // namespace

void read_points(BoardIn& in, std::vector<Point>& points) { read_fields(in, kPoints, points); }

}  // namespace lumo
