#pragma once
// Reading the parts of one schematic block: its direct children by keyword,
// numbers, points, flags and the text effects KiCad writes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geometry.h"
#include "sch/schematic_model.h"

namespace lumo {

// The first direct child of `keyword`, or nothing.
std::optional<std::string_view> child(std::string_view block, std::string_view keyword);
// Every direct child of `keyword`, in order.
std::vector<std::string_view> children(std::string_view block, std::string_view keyword);

// The number at `index` of the child's atoms ((at 1 2 90): 1 is 1, 3 is 90),
// 0 when there is none or it is not a number.
double child_number(std::string_view block, std::string_view keyword, std::size_t index, double otherwise = 0);
// (at x y …), (xy x y), (start x y) …: the first two numbers of the child.
std::optional<Point> child_point(std::string_view block, std::string_view keyword);

// The atom at `index` of the block's own level (0 is its keyword), or "".
std::string atom(std::string_view block, std::size_t index);

// Whether the block says `word` on its own level, as KiCad 6 to 8 write it
// (… hide), or as a child (hide yes) as KiCad 9 does.
bool has_flag(std::string_view block, std::string_view word);

// The text style of an item: its (effects …), its angle from (at x y angle),
// hidden also when the item itself says hide.
TextStyle read_text_style(std::string_view block);

// Every (xy x y) of the block's (pts …) child.
std::vector<Point> child_points(std::string_view block);

}  // namespace lumo
