#include "pcb_read/pad_primitives.h"

#include <cmath>
#include <optional>
#include <string>

#include "pcb_read/block_fields.h"
#include "pcb_read/block_words.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/point_list.h"

namespace lumo {
namespace {

struct Outline {
    std::string path;
    bool closed = false;  // an area that may be filled
};

Point moved(Point local, Point centre) { return Point{local.x + centre.x, local.y + centre.y}; }

/* (gr_poly (pts (xy -1 -1) (xy 1 -1) (xy 0 1)) (width 0) (fill yes)) */
std::optional<Outline> poly(std::string_view item, Point centre) {
    std::vector<Point> points = read_xy_points(item);
    if (points.size() < 2) return std::nullopt;
    for (Point& p : points) p = moved(p, centre);
    return Outline{polyline_path(points, true), true};
}

/* (gr_line (start -1 0) (end 1 0) (width 0.2)) */
std::optional<Outline> line(std::string_view item, Point centre) {
    const BoardPatterns& p = board_patterns();
    const auto ends = read_line_ends(p.start_pair, p.end_pair, p.start_end_pair, item);
    if (!ends) return std::nullopt;
    return Outline{line_path(moved(ends->start, centre), moved(ends->end, centre)), false};
}

/* (gr_circle (center 0 0.25) (end 0.5 0.25) (width 0) (fill yes)) */
std::optional<Outline> circle(std::string_view item, Point centre) {
    const BoardPatterns& p = board_patterns();
    const auto c = find_match(p.center_pair, item);
    const auto e = find_match(p.end_pair, item);
    if (!c || !e) return std::nullopt;
    const Point at = match_point(*c), end = match_point(*e);
    return Outline{circle_path(moved(at, centre), std::hypot(end.x - at.x, end.y - at.y)), true};
}

/* (gr_arc (start -1 0) (mid 0 -1) (end 1 0) (width 0.2)) */
std::optional<Outline> arc(std::string_view item, Point centre) {
    const BoardPatterns& p = board_patterns();
    const auto s = find_match(p.start_pair, item);
    const auto m = find_match(p.mid_pair, item);
    const auto e = find_match(p.end_pair, item);
    if (!s || !m || !e) return std::nullopt;
    return Outline{arc_path(moved(match_point(*s), centre), moved(match_point(*m), centre),
                            moved(match_point(*e), centre)),
                   false};
}

/* (gr_rect (start -1 -1) (end 1 1) (width 0.1) (fill none)) */
std::optional<Outline> rect(std::string_view item, Point centre) {
    const BoardPatterns& p = board_patterns();
    const auto ends = read_line_ends(p.start_pair, p.end_pair, p.start_end_pair, item);
    if (!ends) return std::nullopt;
    const Point s = ends->start, e = ends->end;
    const std::vector<Point> corners{moved(s, centre), moved({e.x, s.y}, centre), moved(e, centre),
                                     moved({s.x, e.y}, centre)};
    return Outline{polyline_path(corners, true), true};
}

bool fill_says_filled(std::string_view item) {
    const auto words = block_words(first_block(item, "fill"));
    return !words.empty() && (words.front() == "yes" || words.front() == "solid");
}

}  // namespace

std::vector<GraphicPath> read_pad_primitives(std::string_view pad_block, Point centre) {
    const std::string_view list = first_block(pad_block, "primitives");
    if (list.empty()) return {};
    using Reader = std::optional<Outline> (*)(std::string_view, Point);
    static constexpr std::string_view kKinds[] = {"gr_poly", "gr_line", "gr_circle", "gr_arc", "gr_rect"};
    static constexpr Reader kReaders[] = {poly, line, circle, arc, rect};
    std::vector<GraphicPath> primitives;
    const auto items = find_blocks_each(list, kKinds);
    for (std::size_t k = 0; k < items.size(); ++k) {
        for (auto item : items[k]) {
            auto outline = kReaders[k](item, centre);
            if (!outline) continue;
            const double width = field_number(board_patterns().width_value, item, 0.0);
            const bool filled = outline->closed && (fill_says_filled(item) || !(width > 0));
            primitives.push_back(GraphicPath{std::move(outline->path), width, filled});
        }
    }
    return primitives;
}

}  // namespace lumo
