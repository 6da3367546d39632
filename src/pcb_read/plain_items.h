#pragma once
// Tracks and vias as KiCad writes them, read in one pass over their text.
//
// A block is plain when every parenthesis in it opens or closes one of its
// own children, each field it reads (start, mid, end, at, width, size, drill,
// layer, net) is there at most once, and those fields have their usual form:
// "(start 1.5 -2)", "(width 0.25)", "(layer \"F.Cu\")", "(net 5)" or
// "(net \"GND\")". Then the
// first match of each field pattern in the block is that child, and reading
// the children one after another gives what searching the block for each
// pattern gives, at a fraction of the cost. Any other block is not plain: the
// reader returns nothing and the caller reads it field by field.
#include <cstddef>
#include <optional>
#include <string_view>

#include "pcb_read/board_model.h"
#include "pcb_read/nets.h"

namespace lumo {

// (segment (start 1 2) (end 3 4) (width 0.25) (layer "F.Cu") (net 5) (uuid "…"))
std::optional<Track> read_plain_segment(std::string_view block, const NetTable& nets);

// (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (layer "B.Cu") (net 3) (uuid "…"))
std::optional<TrackArc> read_plain_arc(std::string_view block, const NetTable& nets);

// (via (at 10 20) (size 0.6) (drill 0.3) (layers "F.Cu" "B.Cu") (net 5) (uuid "…"))
std::optional<Via> read_plain_via(std::string_view block, const NetTable& nets);

// Whether the child "(" at `open` of a block read where it opens begins a
// block that the walk reading the text must see for itself.
using ChildStop = bool (*)(std::string_view text, std::size_t open);

// A track, arc or via read where its block opens in a longer text, so that a
// walk over the text can pass over the block once it is read: the item,
// where the block ends, and for an item that names its net, the name and
// where its "(net" stands (the number is known only once the whole text is
// read, and the item's is 0 till then).
template <class Item>
struct PlainItemAt {
    Item item;
    std::size_t end = 0;  // one past the block's ")"
    std::optional<std::string_view> net_name{};
    std::size_t net_at = 0;
};

// The item (Track, TrackArc or Via) whose block opens at `at` in `text`, as
// the readers above read that block alone. Nothing when the block is not
// plain, when one of its quoted texts holds a parenthesis (which a walk over
// the parentheses would count), or when `stops` holds for one of its
// children: the walk then goes through the block itself.
template <class Item>
std::optional<PlainItemAt<Item>> read_plain_at(std::string_view text, std::size_t at, ChildStop stops);

}  // namespace lumo
