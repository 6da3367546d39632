#include "pcb_read/point_list.h"

#include <optional>

#include "common/ascii.h"
#include "common/find_literal.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"

namespace lumo {
namespace {

// Zone fills hold thousands of points. When everything from the first "(xy"
// to the end of the last xy group is nothing but well-formed xy groups
// ("(xy", white space, a number, white space, a number, ")"; a number being
// an optional minus and then digits and points) with white space between
// them, every xy_pair match is one of those groups, and their two numbers
// are simply the two words after "xy". Such a run is read in one pass here;
// anything else is read match by match.
class XyRun {
public:
    explicit XyRun(std::string_view run) : run_(run) {}

    std::optional<std::vector<Point>> read() {
        std::vector<Point> points;
        points.reserve(run_.size() / 24);
        do {
            if (run_.compare(i_, 3, "(xy") != 0) return std::nullopt;
            i_ += 3;
            if (!spaces()) return std::nullopt;
            const std::string_view x = number();
            if (x.empty() || !spaces()) return std::nullopt;
            const std::string_view y = number();
            if (y.empty() || i_ >= run_.size() || run_[i_] != ')') return std::nullopt;
            ++i_;
            points.push_back(Point{read_number(x), read_number(y)});
            while (i_ < run_.size() && is_kicad_space(run_[i_])) ++i_;
        } while (i_ < run_.size());
        return points;
    }

private:
    bool spaces() {
        const std::size_t start = i_;
        while (i_ < run_.size() && is_kicad_space(run_[i_])) ++i_;
        return i_ > start;
    }

    // An optional minus and at least one digit or point; empty when there is none.
    std::string_view number() {
        const std::size_t start = i_;
        const std::size_t body = i_ + (i_ < run_.size() && run_[i_] == '-');
        std::size_t end = body;
        while (end < run_.size() && (is_ascii_digit(run_[end]) || run_[end] == '.')) ++end;
        if (end == body) return {};
        i_ = end;
        return run_.substr(start, end - start);
    }

    std::string_view run_;
    std::size_t i_ = 0;
};

}  // namespace

std::vector<Point> read_xy_points(std::string_view block) {
    const std::size_t first = find_literal(block, "(xy", 0);
    if (first == std::string_view::npos) return {};
    const std::size_t last = block.rfind("(xy");
    const std::size_t last_close = block.find(')', last);
    if (last_close != std::string_view::npos) {
        const std::string_view run = block.substr(first, last_close + 1 - first);
        if (auto points = XyRun(run).read()) return std::move(*points);
    }
    std::vector<Point> points;
    for_each_match(board_patterns().xy_pair, block, [&](const PatternMatch& m) { points.push_back(match_point(m)); });
    return points;
}

}  // namespace lumo
