/*
 * Reads the parts many sheet items share out of the cursor into plain structs the caller owns.
 * Nested lists go through keyword tables: effects lead to font and justify, and a text's place
 * leads to its position, effects and hide mark. Each reader changes just what it finds, so
 * defaults must be set beforehand. Values are taken in file order, since reading one moves the
 * cursor on.
 */
#include "sch/sheet_in.h"

namespace lumo {
namespace {

/* (size 1.27 1.27): the letters' height, then their width */
void read_font_size(SheetIn& in, TextStyle& style) { style.size = in.take_number(style.size); }

constexpr auto kFont = fields<SheetIn, TextStyle>({
    {"size", read_font_size},
    {"bold", flag_into<&TextStyle::bold>, Need::flag},
    {"italic", flag_into<&TextStyle::italic>, Need::flag},
});

void read_font(SheetIn& in, TextStyle& style) { read_fields(in, kFont, style); }

/* (justify left bottom): the last word of each direction counts */
void read_justify(SheetIn& in, TextStyle& style) {
    // Words other than these four change nothing, so a direction not named keeps its earlier
    // value.
    for (; in.kind() == TokenKind::atom || in.kind() == TokenKind::string; in.next()) {
        const std::string_view word = in.raw();
        if (word == "left") style.h_align = 'l';
        else if (word == "right") style.h_align = 'r';
        else if (word == "top") style.v_align = 't';
        else if (word == "bottom") style.v_align = 'b';
    }
}

constexpr auto kEffects = fields<SheetIn, TextStyle>({
    {"font", read_font},
    {"justify", read_justify},
    {"hide", read_hide, Need::flag},
});

void read_place_effects(SheetIn& in, TextPlace& place) { read_effects(in, place.style); }
void read_place_hide(SheetIn& in, TextPlace& place) { read_hide(in, place.style); }

/* (property "Value" "10k" (at 10 20 0) (hide yes) (effects …)), (text "note" (at 1 2 0) (effects …)) */
constexpr auto kTextPlace = fields<SheetIn, TextPlace>({
    {"at", read_text_at},
    {"effects", read_place_effects},
    {"hide", read_place_hide, Need::flag},
});

void read_xy(SheetIn& in, std::vector<Point>& points) {
    // A pair lacking a number is dropped and the rest of the list kept, so later points move up
    // one index.
    if (const auto point = take_point(in)) points.push_back(*point);
}

constexpr auto kPoints = fields<SheetIn, std::vector<Point>>({
    {"xy", read_xy},
});

void read_width(SheetIn& in, double& width) { width = in.take_number(width); }

constexpr auto kStroke = fields<SheetIn, double>({
    {"width", read_width},
});

}  // namespace

std::pair<std::string, std::string> take_property_texts(SheetIn& in) {
    // Only the bare word is skipped; a property whose quoted name is "private" keeps it.
    if (in.kind() == TokenKind::atom && in.token() == "private") in.next();
    std::string name = in.take_text();
    std::string value = in.take_text();
    return {std::move(name), std::move(value)};
}

std::optional<Point> take_point(SheetIn& in) {
    const auto x = in.take_optional_number();
    if (!x) return std::nullopt;
    const auto y = in.take_optional_number();
    if (!y) return std::nullopt;
    return Point{*x, *y};
}

void read_text_at(SheetIn& in, TextPlace& place) {
    // The point goes first: (at 10 20 90) leaves 90 for the angle, and (at 10 20) gives angle 0.
    place.at = take_point(in);
    place.style.angle = in.take_number(0);
}

void read_effects(SheetIn& in, TextStyle& style) { read_fields(in, kEffects, style); }

// The word is read on the left of || so that it is consumed even when the text is hidden already;
// a later (hide no) cannot show it again.
void read_hide(SheetIn& in, TextStyle& style) { style.hidden = in.take_yes_no(true) || style.hidden; }

bool read_text_place(SheetIn& in, TextPlace& place) { return read_fields(in, kTextPlace, place); }

void read_points(SheetIn& in, std::vector<Point>& points) { read_fields(in, kPoints, points); }

double take_stroke_width(SheetIn& in) {
    // A negative width is returned as it stands, which a text box takes as no border.
    double width = 0;
    read_fields(in, kStroke, width);
    return width;
}

}  // namespace lumo
