#pragma once
// The copper shape and hole of a pad, shared by the drawn pads of the
// self-rendered document and the transparent pads of the interaction overlay.
#include <string>
#include <string_view>
#include <vector>

#include "common/svg_buffer.h"
#include "pcb_read/board_model.h"

namespace lumo {

// How the elements of a pad are painted: `lead` goes right after each
// element name (a class), `fill` right before "/>" of every filled element
// (empty: the group's fill), `line` is the stroke paint of stroked
// primitives and of the widths around filled ones.
struct PadPaint {
    std::string_view lead;
    std::string_view fill;
    std::string_view line;
};

// The copper, in a "<g transform=\"rotate(-r x y)\">" group when the pad is
// turned by more than 0.01 degrees, around the copper's centre (the
// position plus the offset) in the pad's frame:
//   circle              <circle>, radius the smaller half size
//   oval                <rect> rounded by the smaller half size
//   roundrect           <rect> rounded by its ratio times the smaller side (at most half)
//   rect                <rect>
//   either, chamfered   <path> (see chamfered_rect_path)
//   trapezoid           <path> (see trapezoid_path)
//   custom              its anchor (<circle> of half the width, or <rect>), then a
//                       <path> per primitive: filled ones in the fill, widths and
//                       lines stroked in `line` with round caps and joins
//   anything else       <rect>
void append_pad_shape(SvgBuffer& to, const Pad& pad, const PadPaint& paint);

// Whether the pad's copper is one element: every shape but a custom one
// with primitives.
bool pad_is_one_element(const Pad& pad);

// The copper of such a pad as that one element, turned (when the pad is) by
// a transform of its own instead of a group.
void append_pad_element(SvgBuffer& to, const Pad& pad, const PadPaint& paint);

// The identity attributes of a pad: data-net, data-ref, data-pad,
// data-size ("w×h"), data-shape and data-side (`side`), texts escaped.
void append_pad_identity(SvgBuffer& to, const Pad& pad, std::string_view reference, char side);

// Calls `visit` with the pads in drawing order: those without outer copper
// first, beneath the others, each part in file order.
template <class Visit>
void for_each_pad_bottom_up(const std::vector<Pad>& pads, Visit&& visit) {
    for (const bool copper : {false, true})
        for (const Pad& p : pads)
            if (p.outer_copper == copper) visit(p);
}

// Through-hole and unplated pads with a drill have a hole.
bool pad_has_hole(const Pad& pad);

// The pad as it is on copper layer `layer`: itself, or, where its padstack
// gives the layer a shape of its own, a copy in `scratch` with that shape.
const Pad& pad_on_layer(const Pad& pad, std::string_view layer, Pad& scratch);

// The hole at the pad's position: a <circle> when round, else the slot as a
// <rect> rounded by its smaller half size, turned with the pad. `lead` goes
// right after the element name, `tail` right before "/>".
void append_pad_hole(SvgBuffer& to, const Pad& pad, std::string_view lead, std::string_view tail);

}  // namespace lumo
