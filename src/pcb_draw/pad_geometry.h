#pragma once
// The copper shape of a pad, shared by the drawn pads of the self-rendered
// document and the transparent pads of the interaction overlay.
#include <string>
#include <string_view>

#include "pcb_read/board_model.h"

namespace lumo {

// "<g transform=\"rotate(-r x y)\">" when the pad is turned by more than
// 0.01 degrees, else nothing; pad_rotation_close gives the matching "</g>".
void append_pad_rotation_open(std::string& out, const Pad& pad);
void append_pad_rotation_close(std::string& out, const Pad& pad);

// The body by shape, unrotated around the pad centre: a circle of the smaller
// half size for "circle", a rounded rectangle for "oval" (radius the smaller
// half size) and "roundrect" (a quarter of it), a plain rectangle otherwise.
// `lead` goes right after the element name, `tail` right before "/>".
void append_pad_body(std::string& out, const Pad& pad, std::string_view lead, std::string_view tail);

// The identity attributes of a pad group: data-net, data-ref, data-pad,
// data-size ("w×h"), data-shape and data-side, texts escaped.
void append_pad_identity(std::string& out, const Pad& pad);

// Through-hole and unplated pads with a drill have a hole.
bool pad_has_hole(const Pad& pad);

}  // namespace lumo
