#pragma once
// Reads one pad block of a footprint into a Pad record.
#include <optional>
#include <string_view>
#include <vector>

#include "common/geometry.h"
#include "pcb_read/board_model.h"
#include "pcb_read/nets.h"
#include "pcb_read/pad_children.h"

namespace lumo {

// What a pad takes from the footprint it belongs to.
struct PadOwner {
    Point origin;          // the footprint's position
    double angle = 0;      // the footprint's angle, degrees
    char side = 'F';       // the footprint's side
    std::string_view reference;
};

// Nothing without a pad head, an (at x y) or a (size w h). The position is
// placed with the footprint's rotation and origin; the angle is the pad's
// own, which the file already stores turned with the footprint. The layers
// decide the sides: "*.Cu" or both F.Cu and B.Cu draw the pad on both, with
// the footprint's side as its own; one of them draws it on that side only;
// a pad without outer copper (inner layers, paste or mask only) stays on
// the footprint's side, so that every pad can still be seen, and is marked
// so that the drawings put it beneath the pads with copper (a paste
// aperture must not hide the pad it lies on). An unplated hole that covers
// its pad has no copper at all, as in KiCad: on neither side, its own side
// the footprint's.
// A plain block (pad_children.h) is read from its children, any other whole.
std::optional<Pad> read_pad(std::string_view block, const PadOwner& owner, const NetTable& nets);

// The same, each field searched where `in` says.
std::optional<Pad> read_pad_from(const PadSources& in, const PadOwner& owner, const NetTable& nets);

// read_pad's pad made at the end of `pads`, which is left as it was
// without one: whether there is one. A pad is large, and each move of one
// costs more than reading most of its fields.
bool add_pad(std::string_view block, const PadOwner& owner, const NetTable& nets, std::vector<Pad>& pads);

}  // namespace lumo
