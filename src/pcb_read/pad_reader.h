#pragma once
// Reads one pad of a footprint. A pad's fields are read in its footprint's
// own frame; the footprint places it once the footprint has been read.
#include <string_view>
#include <utility>
#include <vector>

#include "common/geometry.h"
#include "pcb_read/board_in.h"
#include "pcb_read/board_model.h"
#include "pcb_read/shape_reader.h"

namespace lumo {

// A pad as read: the record with its position still the footprint's, and
// its custom shape's primitives not yet drawn.
struct PadFields {
    Pad pad;
    bool placed = false, sized = false, headed = false;  // the fields a pad needs
    std::vector<std::pair<ShapeKind, GraphicFields>> primitives;
};

// Reads the pad the cursor is in (after its keyword) up to its ")":
// whether it came and the pad has its head (number, type and shape), its
// position and its size.
bool read_pad_fields(BoardIn& in, PadFields& p);

// What a pad takes from the footprint it belongs to.
struct PadOwner {
    Placement at;       // the footprint's position and angle
    char side = 'F';    // the footprint's side
};

// The pad placed on the board. The angle is the pad's own, which the file
// already stores turned with the footprint. The layers decide the sides:
// "*.Cu" or both F.Cu and B.Cu draw the pad on both, with the footprint's
// side as its own; one of them draws it on that side only; a pad without
// outer copper (inner layers, paste or mask only) stays on the footprint's
// side, so that every pad can still be seen, and is marked so that the
// drawings put it beneath the pads with copper (a paste aperture must not
// hide the pad it lies on). An unplated hole that covers its pad has no
// copper at all, as in KiCad: on neither side, its own side the footprint's.
Pad placed_pad(PadFields&& p, const PadOwner& owner, long version);

}  // namespace lumo
