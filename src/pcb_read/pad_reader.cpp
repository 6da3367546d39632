#include "pcb_read/pad_reader.h"

#include <string>

#include "pcb_read/block_fields.h"
#include "pcb_read/block_words.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/pad_primitives.h"

namespace lumo {
namespace {

/* (drill 0.8), (drill oval 0.6 1.2), (drill 1 (offset 0 0.5)), and on SMD pads (drill (offset 0 0.5)) */
void read_drill(std::string_view item, Pad& pad) {
    const std::string_view block = first_block(item, "drill");
    if (block.empty()) return;
    int sizes = 0;
    for (const std::string_view word : block_words(block)) {
        if (word == "oval") continue;
        const double size = read_number(word);
        if (sizes++ == 0) pad.drill = pad.drill_height = size;
        else pad.drill_height = size;
    }
    if (const auto offset = find_match(board_patterns().offset_pair, block)) {
        pad.offset_x = read_number(offset->group(1));
        pad.offset_y = read_number(offset->group(2));
    }
}

struct CopperWord {
    std::string_view word;
    bool front, back;
};

constexpr CopperWord kCopperWords[] = {
    {"*.Cu", true, true},
    {"F&B.Cu", true, true},
    {"F.Cu", true, false},
    {"B.Cu", false, true},
};

/* (layers "*.Cu" "*.Mask") */
void read_sides(std::string_view item, char footprint_side, Pad& pad) {
    bool front = false, back = false;
    for (const std::string_view word : block_words(first_block(item, "layers"))) {
        for (const CopperWord& copper : kCopperWords) {
            if (word != copper.word) continue;
            front = front || copper.front;
            back = back || copper.back;
        }
    }
    pad.outer_copper = front || back;
    if (!pad.outer_copper) {
        front = footprint_side == 'F';
        back = !front;
    }
    pad.on_front = front;
    pad.on_back = back;
    pad.side = front && back ? footprint_side : (front ? 'F' : 'B');
}

// KiCad flashes no copper for an unplated pad whose hole covers it: a round
// pad over a round hole at least as wide, or an oval over a hole at least as
// large both ways, neither moved by an offset.
bool is_bare_hole(const Pad& pad) {
    if (pad.pad_type != "np_thru_hole" || pad.offset_x != 0 || pad.offset_y != 0) return false;
    if (pad.shape == "circle") return pad.drill == pad.drill_height && pad.drill >= pad.width;
    if (pad.shape == "oval") return pad.drill >= pad.width && pad.drill_height >= pad.height;
    return false;
}

/* (chamfer top_left bottom_right) */
std::array<bool, 4> read_chamfered(std::string_view item) {
    static constexpr std::string_view kCorners[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
    std::array<bool, 4> chamfered{};
    for (const std::string_view word : block_words(first_block(item, "chamfer")))
        for (std::size_t i = 0; i < chamfered.size(); ++i) chamfered[i] = chamfered[i] || word == kCorners[i];
    return chamfered;
}

/* (options (clearance outline) (anchor rect)); KiCad's default anchor is a circle */
std::string read_anchor(std::string_view item) {
    const auto words = block_words(first_block(item, "anchor"));
    return words.empty() ? std::string("circle") : std::string(words.front());
}

// The fields only some shapes have, read only for those shapes.
void read_shape_fields(std::string_view item, Pad& pad) {
    const BoardPatterns& p = board_patterns();
    if (pad.shape == "roundrect") pad.roundrect_ratio = field_number(p.rratio_value, item, 0.25);
    if ((pad.shape == "rect" || pad.shape == "roundrect") && contains(item, "(chamfer")) {
        pad.chamfer_ratio = field_number(p.chamfer_ratio_value, item, 0.0);
        pad.chamfered = read_chamfered(item);
    }
    if (pad.shape == "trapezoid") {
        if (const auto delta = find_match(p.rect_delta_pair, item)) {
            pad.delta_x = read_number(delta->group(1));
            pad.delta_y = read_number(delta->group(2));
        }
    }
    if (pad.shape == "custom") pad.anchor = read_anchor(item);
}

// A pad number as written, quoted ("1", "" for unnamed pads) or bare.
std::string unquoted(std::string_view number) {
    if (number.size() >= 2 && number.front() == '"') number = number.substr(1, number.size() - 2);
    return std::string(number);
}

}  // namespace

std::optional<Pad> read_pad(std::string_view item, const PadOwner& owner, const NetTable& nets) {
    const BoardPatterns& p = board_patterns();
    const auto head = find_match(p.pad_head, item);
    const auto at = find_match(p.at_triple, item);
    const auto size = find_match(p.size_pair, item);
    if (!head || !at || !size) return std::nullopt;
    const Point position = to_board(match_point(*at), owner.origin, owner.angle);
    Pad pad{
        .reference = std::string(owner.reference),
        .number = unquoted(*head->group(1)),
        .shape = std::string(*head->group(3)),
        .pad_type = std::string(*head->group(2)),
        .x = position.x,
        .y = position.y,
        .rotation = read_number(at->group(3)),
        .width = read_number(size->group(1)),
        .height = read_number(size->group(2)),
        .net = resolve_net(item, nets),
    };
    read_shape_fields(item, pad);
    read_drill(item, pad);
    read_sides(item, owner.side, pad);
    if (is_bare_hole(pad)) pad.on_front = pad.on_back = pad.outer_copper = false;
    if (pad.shape == "custom")
        pad.primitives = read_pad_primitives(item, {pad.x + pad.offset_x, pad.y + pad.offset_y});
    return pad;
}

}  // namespace lumo
