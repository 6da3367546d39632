#include "pcb_read/pad_reader.h"

#include <string>

#include "pcb_read/block_fields.h"
#include "pcb_read/block_words.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/child_numbers.h"
#include "pcb_read/pad_children.h"
#include "pcb_read/pad_primitives.h"

namespace lumo {
namespace {

// The net of a pad's net field: at once when written the usual way.
std::uint32_t net_of(std::string_view source, const NetTable& nets) {
    const auto usual = usual_net(source, nets);
    return usual ? *usual : resolve_net(source, nets);
}

/* (drill 0.8), (drill oval 0.6 1.2), (drill 1 (offset 0 0.5)), and on SMD pads (drill (offset 0 0.5)) */
void read_drill(std::string_view block, Pad& pad) {
    if (block.empty()) return;
    int sizes = 0;
    for_each_block_word(block, [&](std::string_view word) {
        if (word == "oval") return;
        const double size = read_number(word);
        if (sizes++ == 0) pad.drill = pad.drill_height = size;
        else pad.drill_height = size;
    });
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
void read_sides(std::string_view block, char footprint_side, Pad& pad) {
    bool front = false, back = false;
    for_each_block_word(block, [&](std::string_view word) {
        for (const CopperWord& copper : kCopperWords) {
            if (word != copper.word) continue;
            front = front || copper.front;
            back = back || copper.back;
        }
    });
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
    const std::string_view type = pad.pad_type, shape = pad.shape;  // compared without a call to memcmp
    if (type != "np_thru_hole" || pad.offset_x != 0 || pad.offset_y != 0) return false;
    if (shape == "circle") return pad.drill == pad.drill_height && pad.drill >= pad.width;
    if (shape == "oval") return pad.drill >= pad.width && pad.drill_height >= pad.height;
    return false;
}

/* (chamfer top_left bottom_right) */
std::array<bool, 4> read_chamfered(std::string_view block) {
    static constexpr std::string_view kCorners[] = {"top_left", "top_right", "bottom_left", "bottom_right"};
    std::array<bool, 4> chamfered{};
    for_each_block_word(block, [&](std::string_view word) {
        for (std::size_t i = 0; i < chamfered.size(); ++i) chamfered[i] = chamfered[i] || word == kCorners[i];
    });
    return chamfered;
}

/* (options (clearance outline) (anchor rect)); KiCad's default anchor is a circle */
std::string read_anchor(std::string_view item) {
    const auto words = block_words(first_block(item, "anchor"));
    return words.empty() ? std::string("circle") : std::string(words.front());
}

// The fields only some shapes have, read only for those shapes.
void read_shape_fields(const PadSources& in, Pad& pad) {
    const BoardPatterns& p = board_patterns();
    const std::string_view shape = pad.shape;  // compared without a call to memcmp
    if (shape == "roundrect") {
        const auto ratio = field_numbers(p.rratio_value, in.rratio, 0, "roundrect_rratio", 1, 1);
        pad.roundrect_ratio = ratio ? (*ratio)[0] : 0.25;
    }
    if ((shape == "rect" || shape == "roundrect") && contains(in.whole, "(chamfer")) {
        const auto ratio = field_numbers(p.chamfer_ratio_value, in.chamfer_ratio, 0, "chamfer_ratio", 1, 1);
        pad.chamfer_ratio = ratio ? (*ratio)[0] : 0.0;
        pad.chamfered = read_chamfered(field_block(in, in.chamfer, "chamfer"));
    }
    if (shape == "trapezoid") {
        if (const auto delta = field_numbers(p.rect_delta_pair, in.delta, 0, "rect_delta", 2, 2)) {
            pad.delta_x = (*delta)[0];
            pad.delta_y = (*delta)[1];
        }
    }
    if (shape == "custom") pad.anchor = read_anchor(in.whole);
}

// A pad number as written, quoted ("1", "" for unnamed pads) or bare.
std::string unquoted(std::string_view number) {
    if (number.size() >= 2 && number.front() == '"') number = number.substr(1, number.size() - 2);
    return std::string(number);
}

// The pad's number, type and shape: at once when written the usual way.
std::optional<PadHead> read_head(std::string_view block) {
    if (const auto usual = usual_pad_head(block)) return usual;
    const auto match = find_match(board_patterns().pad_head, block);
    if (!match) return std::nullopt;
    return PadHead{*match->group(1), *match->group(2), *match->group(3)};
}

// The pad of `in` made at the end of `pads`; false, adding none, without one.
bool add_pad_from(const PadSources& in, const PadOwner& owner, const NetTable& nets, std::vector<Pad>& pads) {
    const BoardPatterns& p = board_patterns();
    const auto head = read_head(in.whole);
    const auto at = field_numbers(p.at_triple, in.at, 0, "at", 2, 3);
    const auto size = field_numbers(p.size_pair, in.size, 0, "size", 2, 2);
    if (!head || !at || !size) return false;
    const Point position = to_board({(*at)[0], (*at)[1]}, owner.origin, owner.angle);
    Pad& pad = pads.emplace_back(Pad{
        .reference = std::string(owner.reference),
        .number = unquoted(head->number),
        .shape = std::string(head->shape),
        .pad_type = std::string(head->type),
        .x = position.x,
        .y = position.y,
        .rotation = (*at)[2],
        .width = (*size)[0],
        .height = (*size)[1],
        .net = net_of(in.net, nets),
    });
    read_shape_fields(in, pad);
    read_drill(field_block(in, in.drill, "drill"), pad);
    read_sides(field_block(in, in.layers, "layers"), owner.side, pad);
    if (is_bare_hole(pad)) pad.on_front = pad.on_back = pad.outer_copper = false;
    if (std::string_view(pad.shape) == "custom")
        pad.primitives = read_pad_primitives(in.whole, {pad.x + pad.offset_x, pad.y + pad.offset_y});
    return true;
}

PadSources pad_sources(std::string_view block) {
    const auto plain = plain_pad_sources(block);
    return plain ? *plain : whole_pad_sources(block);
}

}  // namespace

bool add_pad(std::string_view block, const PadOwner& owner, const NetTable& nets, std::vector<Pad>& pads) {
    return add_pad_from(pad_sources(block), owner, nets, pads);
}

std::optional<Pad> read_pad(std::string_view block, const PadOwner& owner, const NetTable& nets) {
    return read_pad_from(pad_sources(block), owner, nets);
}

std::optional<Pad> read_pad_from(const PadSources& in, const PadOwner& owner, const NetTable& nets) {
    std::vector<Pad> one;
    if (!add_pad_from(in, owner, nets, one)) return std::nullopt;
    return std::move(one.front());
}

}  // namespace lumo
