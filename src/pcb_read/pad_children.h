#pragma once
// Where a pad's fields stand, found in one pass over a pad block written the
// usual way.
//
// The pad reader searches its block for each field pattern in turn: the
// position, the size, the net, the drill, the layers and the shape's own
// fields. Every one of those patterns begins with "(" and a lower-case
// keyword. In a plain pad block every "(" outside quotes opens one of the
// pad's own children and that child closes before the next one opens; no
// child the reader looks into comes twice; no quoted text holds a backslash
// or a "(" before a lower-case letter; and the children read as blocks,
// whose parentheses are counted, hold none in quotes. There the first match
// of a field pattern can only begin at the child of its keyword, and it ends
// inside that child, so searching the child alone finds what searching the
// whole block finds, at a fraction of the cost. Any other block is searched
// whole.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pcb_read/nets.h"

namespace lumo {

// The text each of a pad's fields is searched in: the whole block, or for a
// plain block that field's own child ("(size 1 2)"), empty without one.
struct PadSources {
    std::string_view whole{};  // the pad block itself
    std::string_view at{}, size{}, net{}, drill{}, layers{}, rratio{}, chamfer_ratio{}, chamfer{}, delta{};
};

// Every field searched in the whole block.
PadSources whole_pad_sources(std::string_view block);

// Every field searched in its own child; nothing when the block is not plain.
std::optional<PadSources> plain_pad_sources(std::string_view block);

// The head of a pad block written the usual way, read as the pad head
// pattern reads it at the block's start: "(pad", the number (quoted, or a
// bare word), the type and the shape, each after white space, the last two of
// word characters. Nothing for any other head, which the pattern then reads.
struct PadHead {
    std::string_view number;  // as written, with its quotes
    std::string_view type, shape;
};
std::optional<PadHead> usual_pad_head(std::string_view block);

// The block of `keyword` that `source`, one of `in`'s fields, is read from:
// in a plain block the child itself, else the first such block of the whole.
std::string_view field_block(const PadSources& in, std::string_view source, std::string_view keyword);

// The net of a child written the usual way, as resolve_net finds it:
// (net 5), (net 5 "GND") or (net "GND") looked up in `nets`.
// Nothing for any other text, which resolve_net then reads.
std::optional<std::uint32_t> usual_net(std::string_view child, const NetTable& nets);

}  // namespace lumo
