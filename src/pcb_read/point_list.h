#pragma once
// The xy points of a point list, as the xy_pair pattern finds them.
#include <string_view>
#include <vector>

#include "common/geometry.h"

namespace lumo {

// Every (xy x y) match of `block`, in order.
std::vector<Point> read_xy_points(std::string_view block);

}  // namespace lumo
