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

// A custom pad's drawn primitive as read: of the pad's own shape, or of the
// shape it has on its padstack's layer `layer`.
struct PadPrimitive {
    int layer = -1;  // an index of Pad::stack, or -1
    ShapeKind kind = ShapeKind::line;
    GraphicFields fields;
};
using PadPrimitives = std::vector<PadPrimitive>;

// A pad as read: the record (made where it is kept) with its position still
// the footprint's, and its custom shape's primitives not yet drawn.
struct PadFields {
    Pad& pad;
    PadPrimitives& primitives;
    bool headed = false;  // its number, type and shape were there, which a pad needs
    bool copper = false;  // it names a copper layer
    bool stacked = false; // its padstack has a mode: its layers are shapes of their own
    static constexpr int layer = -1;  // the fields read are the pad's own shape's
};

// Reads the pad the cursor is in (after its keyword) up to its ")":
// whether it came and the pad has its head. Without a size the pad is
// KiCad's 1.524 mm square.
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
// hide the pad it lies on). As in KiCad, a plated hole has copper on every
// layer, an SMD pad has no hole, an unplated hole or a pad without copper
// (paste or mask only) has no number, and an unplated hole that covers its
// pad has no copper at all: on neither side, its own side the footprint's.
void place_pad(Pad& pad, bool copper, PadPrimitives&& primitives, const PadOwner& owner, long version);

}  // namespace lumo
