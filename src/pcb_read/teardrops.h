#pragma once
// (teardrops (best_length_ratio 0.5) (max_length 1) (best_width_ratio 1) (max_width 2) (curved_edges no)
//            (filter_ratio 0.9) (enabled yes) (allow_two_segments yes) (prefer_zone_connections yes))
// on pads and vias. Nothing of it is drawn, but its keywords are known:
// KiCad 9.0 wrote "(curved_edges no)filter_ratio 0.9)", which KiCad reads
// as a filter_ratio child that lost its "(".
#include "pcb_read/board_in.h"

namespace lumo {

inline constexpr auto kTeardrops = fields<BoardIn, Unused>({
    {"best_length_ratio", pass_over},
    {"max_length", pass_over},
    {"best_width_ratio", pass_over},
    {"max_width", pass_over},
    {"curved_edges", pass_over},
    {"filter_ratio", pass_over},
    {"enabled", pass_over},
    {"allow_two_segments", pass_over},
    {"prefer_zone_connections", pass_over},
});

}  // namespace lumo
