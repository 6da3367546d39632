#pragma once
// The fixed set of field patterns the board reader applies inside blocks,
// always taking the first match. Compiled once per process; each is set by
// name, in the order declared here.
#include "common/pattern.h"

namespace lumo {

struct BoardPatterns {
    Pattern net_decl;        // (net 3 "GND")          1 number, 2 name
    Pattern net_ref_number;  // (net 3)                1 number
    Pattern net_ref_name;    // (net "GND")            1 name
    Pattern start_pair;      // (start x y)
    Pattern mid_pair;        // (mid x y)
    Pattern end_pair;        // (end x y)
    Pattern center_pair;     // (center x y)
    Pattern width_value;     // (width w)
    Pattern layer_closed;    // (layer "F.Cu")
    Pattern at_triple;       // (at x y [angle])
    Pattern size_pair;       // (size w h)
    Pattern size_single;     // (size d)
    Pattern drill_value;     // (drill d ...
    Pattern xy_pair;         // (xy x y)
    Pattern pad_head;        // (pad "1" smd rect      1 number as written (quoted, maybe ""), 2 type, 3 shape
    Pattern rratio_value;    // (roundrect_rratio r)
    Pattern chamfer_ratio_value;  // (chamfer_ratio c)
    Pattern rect_delta_pair; // (rect_delta dx dy)
    Pattern offset_pair;     // (offset x y)
    Pattern property_pair;   // (property "Name" "Value"
    Pattern layer_open;      // (layer "F.SilkS" ...
    // Not a field of its own: start_pair directly followed by end_pair, so
    // that a line's two ends (written that way by KiCad) take one regex run.
    Pattern start_end_pair;  // (start x y) (end x y)   1-4 the four numbers
    Pattern thickness_value; // (thickness t)
    Pattern fp_text_field;   // (fp_text reference "R1"   1 reference or value, 2 the text
};

const BoardPatterns& board_patterns();

}  // namespace lumo
