#pragma once
// The fields of a graphic item (a line, rectangle, circle, arc or polygon of
// the board, a footprint or a custom pad) read in one pass over an item
// written the usual way.
//
// The graphic readers search an item for the first match of each of its
// field patterns: "(start", "(mid", "(end", "(center", "(layer" and "(width",
// each a "(" and a lower-case keyword. An item is usual when every "(" outside
// quotes opens one of its children or one child of a child (as "(stroke
// (width 0.12) (type solid))"), which closes before the next opens; none of
// those six fields comes twice; each is written the usual way ("(start 1
// -2)", "(width 0.12)", "(layer \"F.SilkS\")"); and no quoted text holds a
// backslash or a "(" before a lower-case letter. There each pattern's first
// match is its field's own child, so reading the children one after another
// gives what searching the item gives. Any other item is searched.
#include <optional>
#include <string_view>

#include "common/geometry.h"

namespace lumo {

struct UsualGraphic {
    std::optional<Point> start, mid, end, center;
    std::optional<std::string_view> layer;  // without its quotes
    std::optional<double> width;
};

// Each field empty when the item has no such child; nothing when the item is
// not usual.
std::optional<UsualGraphic> usual_graphic(std::string_view block);

}  // namespace lumo
