#include "pcb_draw/board_frame.h"

#include <charconv>
#include <vector>

#include "common/pattern.h"
#include "common/geometry.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

// A move-to or line-to command and its two numbers.
const Pattern& path_point() {
    static const Pattern pattern = compile_pattern(R"re([ML]\s*(-?[\d.]+)[ ,]+(-?[\d.]+))re");
    return pattern;
}

bool parses(std::string_view number) {
    // read_number gives 0 for text that is not a number; tell that apart from a real 0
    double value;
    const char* last = number.data() + number.size();
    const auto result = std::from_chars(number.data(), last, value);
    return result.ec == std::errc() && result.ptr == last;
}

std::vector<Point> outline_points(const BoardModel& model) {
    std::vector<Point> points;
    for (const auto& stroke : model.edge) {
        for_each_match(path_point(), stroke.path, [&](const PatternMatch& m) {
            if (parses(*m.group(1)) && parses(*m.group(2))) points.push_back({read_number(m.group(1)), read_number(m.group(2))});
        });
    }
    return points;
}

}  // namespace

BoardFrame compute_frame(const BoardModel& model) {
    std::vector<Point> points = outline_points(model);
    if (points.size() < 2) {
        for (const auto& c : model.components) {
            points.push_back({c.bbox[0], c.bbox[1]});
            points.push_back({c.bbox[2], c.bbox[3]});
        }
        for (const auto& t : model.tracks) {
            points.push_back({t.x1, t.y1});
            points.push_back({t.x2, t.y2});
        }
    }
    if (points.empty()) points = {{0, 0}, {10, 10}};
    Box box;  // a NaN coordinate never moves a bound
    for (const Point& p : points) box.add(p);
    const double left = box.min_x - 1, top = box.min_y - 1, right = box.max_x + 1, bottom = box.max_y + 1;
    return BoardFrame{left, top, right - left, bottom - top};
}

}  // namespace lumo
