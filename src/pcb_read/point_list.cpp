#include "pcb_read/point_list.h"

#include <optional>

#include "common/find_literal.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/plain_cursor.h"

namespace lumo {
namespace {

// Zone fills hold thousands of points. When everything from the first "(xy"
// to the end of the last xy group is nothing but well-formed xy groups
// ("(xy", white space, a number, white space, a number, ")"; a number being
// an optional minus and then digits and points) with white space between
// them, every xy_pair match is one of those groups, and their two numbers
// are simply the two words after "xy". Such a run is read in one pass here;
// anything else is read match by match.
std::optional<std::vector<Point>> read_xy_run(std::string_view run) {
    std::vector<Point> points;
    points.reserve(run.size() / 24);
    PlainCursor cursor{run};
    do {
        if (run.compare(cursor.i, 3, "(xy") != 0) return std::nullopt;
        cursor.i += 3;
        const auto point = cursor.point();
        if (!point) return std::nullopt;
        points.push_back(*point);
        cursor.spaces();
    } while (cursor.i < run.size());
    return points;
}

}  // namespace

std::vector<Point> read_xy_points(std::string_view block) {
    const std::size_t first = find_literal(block, "(xy", 0);
    if (first == std::string_view::npos) return {};
    const std::size_t last = block.rfind("(xy");
    const std::size_t last_close = block.find(')', last);
    if (last_close != std::string_view::npos) {
        const std::string_view run = block.substr(first, last_close + 1 - first);
        if (auto points = read_xy_run(run)) return std::move(*points);
    }
    std::vector<Point> points;
    for_each_match(board_patterns().xy_pair, block, [&](const PatternMatch& m) { points.push_back(match_point(m)); });
    return points;
}

}  // namespace lumo
