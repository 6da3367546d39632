/*
 * Reads the shared fields of a text into TextFields, then makes them a BoardText at its place on
 * the board. The field tables nest, text to effects to font, and write into the same TextFields,
 * so hide counts both directly in the text and inside its effects. placed_text moves the layer out
 * of the fields, so it must come last.
 */
#include "pcb_read/text_reader.h"

#include <cmath>
#include <utility>

namespace lumo {
namespace {

// The same direction within (-90, 90] degrees, so the text reads left to right.
double upright(double angle) {
    // fmod keeps the sign, so the first two steps bring the angle into (-180, 180] before the half
    // turns: 270 becomes -90, then 90, and 135 becomes -45.
    double a = std::fmod(angle, 360.0);
    if (a <= -180) a += 360;
    if (a > 180) a -= 360;
    if (a > 90) a -= 180;
    if (a <= -90) a += 180;
    return a;
}

/* (at 10 5 90), before KiCad 8 (at 10 5 90 unlocked) */
void read_at(BoardIn& in, TextFields& t) {
    const double x = in.take_number();
    t.at = Point{x, in.take_number()};
    t.angle = in.take_optional_number().value_or(0);
    if (in.kind() == TokenKind::atom && in.token() == "unlocked") t.unlocked = true;
}

/* (size 1 1) */
void read_size(BoardIn& in, TextFields& t) {
    // Height comes first in the file: (size 1.5 1) is 1.5 high and 1 wide.
    t.height = in.take_number();
    t.width = in.take_number();
}

constexpr auto kFont = fields<BoardIn, TextFields>({
    {"size", read_size},
    {"thickness", number_into<&TextFields::thickness>},
    {"bold", flag_into<&TextFields::bold>, Need::flag},
});

void read_font(BoardIn& in, TextFields& t) { read_fields(in, kFont, t); }

/* (justify left bottom mirror) */
void read_justify(BoardIn& in, TextFields& t) {
    // Other words, such as bottom and mirror, are passed over; the last of left and right wins,
    // and without either justify keeps its value.
    for (; in.kind() == TokenKind::atom; in.next()) {
        if (in.token() == "left") t.justify = 'l';
        else if (in.token() == "right") t.justify = 'r';
    }
}

constexpr auto kEffects = fields<BoardIn, TextFields>({
    {"font", read_font},
    {"justify", read_justify},
    {"hide", flag_into<&TextFields::hidden>, Need::flag},
});

void read_effects(BoardIn& in, TextFields& t) { read_fields(in, kEffects, t); }

/* (layer "F.SilkS"), (layer "F.SilkS" knockout) */
void read_layer(BoardIn& in, TextFields& t) { in.take_text(t.layer); }

constexpr auto kText = fields<BoardIn, TextFields>({
    {"at", read_at},
    {"layer", read_layer},
    {"effects", read_effects},
    {"hide", flag_into<&TextFields::hidden>, Need::flag},
    {"unlocked", flag_into<&TextFields::unlocked>, Need::flag},
});

const char* anchor_of(const TextFields& t) {
    if (t.justify == 'l') return "start";
    if (t.justify == 'r') return "end";
    return "middle";
}

}  // namespace

bool read_text_fields(BoardIn& in, TextFields& t) { return read_fields(in, kText, t); }

std::optional<BoardText> placed_text(TextFields&& t, std::string text, const TextPlacement& placement) {
    if (!t.at) return std::nullopt;
    const Point anchor = placement.at.place(*t.at);
    // The side must be read before the layer is moved out below. A layer not beginning with "B."
    // counts as front, an empty one included.
    const char side = t.layer.starts_with("B.") ? 'B' : 'F';
    return BoardText{
        .text = std::move(text),
        .bold = t.bold,
        .side = side,
        .anchor = placement.justify ? anchor_of(t) : "middle",
        .x = anchor.x,
        .y = anchor.y,
        .angle = placement.keep_upright && !t.unlocked ? upright(t.angle) : t.angle,
        .height = t.height,
        .width = t.width,
        .thickness = t.thickness,
        .layer = std::move(t.layer),
    };
}

}  // namespace lumo
