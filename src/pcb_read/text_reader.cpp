#include "pcb_read/text_reader.h"

#include <cmath>

#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

// The same direction within (-90, 90] degrees, so the text reads left to right.
double upright(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    if (a > 90) a -= 180;
    if (a <= -90) a += 180;
    return a;
}

}  // namespace

bool text_hidden(std::string_view block) { return contains(block, "(hide yes)") || has_bare_word(block, "hide"); }

std::string text_anchor(std::string_view block) {
    if (!contains(block, "(justify")) return "middle";
    if (contains(block, "left")) return "start";
    if (contains(block, "right")) return "end";
    return "middle";
}

std::optional<BoardText> read_text(std::string_view block, std::string text, std::string layer,
                                   const TextPlacement& placement) {
    const BoardPatterns& p = board_patterns();
    const auto at = find_match(p.at_triple, block);
    if (!at) return std::nullopt;
    const Point anchor = placement.at.place(match_point(*at));
    const double angle = read_number(at->group(3));
    const char side = layer.starts_with("B.") ? 'B' : 'F';
    const auto size = find_match(p.size_pair, block);
    return BoardText{
        .text = std::move(text),
        .bold = contains(block, "(bold yes)"),
        .side = side,
        .anchor = placement.justify ? text_anchor(block) : "middle",
        .x = anchor.x,
        .y = anchor.y,
        .angle = placement.keep_upright ? upright(angle) : angle,
        .height = size ? read_number(size->group(1)) : 1.0,
        .width = size ? read_number(size->group(2)) : 1.0,
        .thickness = field_number(p.thickness_value, block, 0.0),
        .layer = std::move(layer),
    };
}

}  // namespace lumo
