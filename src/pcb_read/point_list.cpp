#include "pcb_read/point_list.h"

#include "common/ascii.h"

#include <re2/re2.h>

#include "common/find_literal.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"

namespace lumo {
namespace {

// Zone fills hold thousands of points. When everything from the first "(xy"
// to the end of the last xy group is nothing but well-formed xy groups and
// white space (checked in one run of the regex, without captures), every
// xy_pair match is one of those groups, and their two numbers are simply the
// two words after "xy". Anything else is read match by match.
const re2::RE2& xy_run() {
    static const re2::RE2 run(R"re(\(xy\s+-?[\d.]+\s+-?[\d.]+\)(?:\s*\(xy\s+-?[\d.]+\s+-?[\d.]+\))*)re",
                              re2::RE2::Latin1);
    return run;
}

// The two numbers of each group of a checked run.
std::vector<Point> split_run(std::string_view run) {
    std::vector<Point> points;
    points.reserve(run.size() / 24);
    std::size_t i = 0;
    const auto word = [&] {
        while (is_kicad_space(run[i])) ++i;
        const std::size_t start = i;
        while (!is_kicad_space(run[i]) && run[i] != ')') ++i;
        return run.substr(start, i - start);
    };
    while ((i = run.find("(xy", i)) != std::string_view::npos) {
        i += 3;
        const std::string_view x = word();
        const std::string_view y = word();
        points.push_back(Point{read_number(x), read_number(y)});
    }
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
        if (re2::RE2::FullMatch(re2::StringPiece(run.data(), run.size()), xy_run())) return split_run(run);
    }
    std::vector<Point> points;
    for_each_match(board_patterns().xy_pair, block, [&](const PatternMatch& m) { points.push_back(match_point(m)); });
    return points;
}

}  // namespace lumo
