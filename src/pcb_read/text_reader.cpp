#include "pcb_read/text_reader.h"

#include <cmath>
#include <cstdint>

#include "common/find_literal.h"
#include "pcb_read/block_fields.h"
#include "pcb_read/board_patterns.h"
#include "pcb_read/child_numbers.h"
#include "pcb_read/plain_cursor.h"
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

TextMarks text_marks(std::string_view block) {
    // Each text's second byte tells which it can be: one test per "(".
    static constexpr auto kByLetter = [] {
        std::array<std::uint8_t, 256> table{};
        for (std::size_t k = 0; k < std::size(kTextMarkTexts); ++k)
            table[static_cast<unsigned char>(kTextMarkTexts[k][1])] = static_cast<std::uint8_t>(k + 1);
        return table;
    }();
    TextMarks marks;
    marks.fill(std::string_view::npos);
    for_each_byte(block, '(', [&](std::size_t at) {
        if (at + 1 >= block.size()) return;
        const std::uint8_t k = kByLetter[static_cast<unsigned char>(block[at + 1])];
        if (k == 0 || marks[k - 1u] != std::string_view::npos) return;
        const std::string_view mark = kTextMarkTexts[k - 1u];
        if (block.size() - at >= mark.size() && same_bytes(block.data() + at, mark.data(), mark.size())) marks[k - 1u] = at;
    });
    return marks;
}

bool text_hidden(std::string_view block, const TextMarks& marks) {
    return marks[kMarkHide] != std::string_view::npos || has_bare_word(block, "hide");
}

std::string text_layer(std::string_view block, const TextMarks& marks) {
    const std::size_t mark = marks[kMarkLayer];
    if (mark == std::string_view::npos) return {};
    // (layer "F.SilkS" written the usual way is the pattern's match there
    PlainCursor cursor{block, mark + 1};
    if (cursor.word() == "layer" && cursor.spaces() && cursor.take('"')) {
        const std::size_t close = block.find('"', cursor.i);
        if (close != std::string_view::npos && close > cursor.i) return std::string(block.substr(cursor.i, close - cursor.i));
    }
    const auto match = find_match(board_patterns().layer_open, block, mark);
    return match ? std::string(match->group(1).value_or("")) : std::string();
}

std::string text_anchor(std::string_view block, const TextMarks& marks) {
    if (marks[kMarkJustify] == std::string_view::npos) return "middle";
    if (contains(block, "left")) return "start";
    if (contains(block, "right")) return "end";
    return "middle";
}

std::optional<BoardText> read_text(std::string_view block, const TextMarks& marks, std::string text, std::string layer,
                                   const TextPlacement& placement) {
    const BoardPatterns& p = board_patterns();
    const auto at = field_numbers(p.at_triple, block, marks[kMarkAt], "at", 2, 3);
    if (!at) return std::nullopt;
    const Point anchor = placement.at.place({(*at)[0], (*at)[1]});
    const double angle = (*at)[2];
    const char side = layer.starts_with("B.") ? 'B' : 'F';
    const auto size = field_numbers(p.size_pair, block, marks[kMarkSize], "size", 2, 2);
    const auto thickness = field_numbers(p.thickness_value, block, marks[kMarkThickness], "thickness", 1, 1);
    return BoardText{
        .text = std::move(text),
        .bold = marks[kMarkBold] != std::string_view::npos,
        .side = side,
        .anchor = placement.justify ? text_anchor(block, marks) : "middle",
        .x = anchor.x,
        .y = anchor.y,
        .angle = placement.keep_upright ? upright(angle) : angle,
        .height = size ? (*size)[0] : 1.0,
        .width = size ? (*size)[1] : 1.0,
        .thickness = thickness ? (*thickness)[0] : 0.0,
        .layer = std::move(layer),
    };
}

}  // namespace lumo
