#include "pcb_draw/pad_outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/number_format.h"

namespace lumo {
namespace {

// One corner of the outline, walked clockwise on screen: where it stands in
// half sizes, the direction the walk arrives in and the one it leaves in,
// and its index in Pad::chamfered.
struct Corner {
    Point at, in, out;
    std::size_t chamfer_index;
};

constexpr Corner kCorners[] = {
    {{-1, -1}, {0, -1}, {1, 0}, 0},  // top left
    {{1, -1}, {1, 0}, {0, 1}, 1},    // top right
    {{1, 1}, {0, 1}, {-1, 0}, 3},    // bottom right
    {{-1, 1}, {-1, 0}, {0, -1}, 2},  // bottom left
};

// "<command> x y "
void append_step(std::string& out, std::string_view command, Point p) {
    out += command;
    append_point(out, p.x, p.y);
    out += ' ';
}

}  // namespace

std::string chamfered_rect_path(const Pad& pad, Point centre, double radius) {
    const double smaller = std::fmin(pad.width, pad.height);
    const double chamfer = std::clamp(pad.chamfer_ratio * smaller, 0.0, smaller / 2);
    const auto cut = [&](const Corner& c) { return pad.chamfered[c.chamfer_index] ? chamfer : radius; };
    // The corner moved back along the arriving side, then on along the leaving one.
    const auto near = [&](const Corner& c, double back, double on) {
        return Point{centre.x + c.at.x * pad.width / 2 - c.in.x * back + c.out.x * on,
                     centre.y + c.at.y * pad.height / 2 - c.in.y * back + c.out.y * on};
    };
    std::string out;
    const Corner& last = kCorners[3];
    append_step(out, "M ", near(last, 0, cut(last)));
    for (const Corner& c : kCorners) {
        const double k = cut(c);
        append_step(out, "L ", near(c, k, 0));
        if (!(k > 0)) continue;
        std::string arc = "A ";
        append_fixed3(arc, k);
        arc += ' ';
        append_fixed3(arc, k);
        arc += " 0 0 1 ";
        append_step(out, pad.chamfered[c.chamfer_index] ? std::string_view("L ") : arc, near(c, 0, k));
    }
    out += 'Z';
    return out;
}

std::string trapezoid_path(const Pad& pad, Point centre) {
    const double w = pad.width / 2, h = pad.height / 2, dx = pad.delta_x / 2, dy = pad.delta_y / 2;
    const Point corners[] = {{-w + dy, -h - dx}, {w - dy, -h + dx}, {w + dy, h - dx}, {-w - dy, h + dx}};
    std::vector<Point> placed;
    for (const Point& c : corners) placed.push_back({centre.x + c.x, centre.y + c.y});
    return polyline_path(placed, true);
}

}  // namespace lumo
