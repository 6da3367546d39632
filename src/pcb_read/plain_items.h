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
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "pcb_read/board_model.h"
#include "pcb_read/nets.h"

namespace lumo {

// (segment (start 1 2) (end 3 4) (width 0.25) (layer "F.Cu") (net 5) (uuid "…"))
std::optional<Track> read_plain_segment(std::string_view block, const NetTable& nets);

// (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (layer "B.Cu") (net 3) (uuid "…"))
std::optional<TrackArc> read_plain_arc(std::string_view block, const NetTable& nets);

// (via (at 10 20) (size 0.6) (drill 0.3) (layers "F.Cu" "B.Cu") (net 5) (uuid "…"))
std::optional<Via> read_plain_via(std::string_view block, const NetTable& nets);

// The first two letters of the keywords a walk of a board's structure looks
// into, one bit per pair (the bit of c0 << 8 | c1).
using KeywordPairs = std::array<std::uint64_t, 1024>;

enum class TrackKind : std::uint8_t { segment, arc, via };

// Tracks, track arcs and vias read where a walk of the board's structure found them.
struct WalkedItems {
    std::vector<Track> tracks;
    std::vector<TrackArc> track_arcs;
    std::vector<Via> vias;
};

// The item of `kind` whose block opens at `open` in `text`, read as the
// walk finds it and added to `out`: where its block ends (one past its ")").
// Only a plain block, with no parenthesis in a quoted text, no child but a
// net by number that begins with a pair of `pairs`, no net by name, and the
// fields its item needs, is read so; for any other nothing is added and the
// result is npos. `end` is one past a ")" of the text at or after the block's end.
std::size_t read_walked_item(TrackKind kind, std::string_view text, std::size_t open, std::size_t end,
                             const KeywordPairs& pairs, WalkedItems& out);

}  // namespace lumo
