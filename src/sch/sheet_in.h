#pragma once
// The cursor the schematic's readers share, and the fields many of its items
// have in common: a text's place and effects, points, point lists, strokes.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/geometry.h"
#include "sch/schematic_model.h"
#include "sexpr/cursor.h"
#include "sexpr/fields.h"

namespace lumo {

struct SheetIn : Cursor {
    explicit SheetIn(std::string_view text) : Cursor(text) {}

    long version = 0;  // the file's (version …), 0 until read
};

// What the readers of a sheet's items fill.
struct SheetRead {
    SchematicModel model;
    std::vector<std::string> entries;  // per placed symbol, the library entry it draws: its lib_name, else its lib_id
};

// Format versions where the way something is written changed.
inline constexpr long kPaperWrittenAsPage = 20200506;  // up to it (page "A4") names the paper
inline constexpr long kInstancesInSymbols = 20221002;  // from it on symbols keep their instances
inline constexpr long kTildeIsText = 20250318;         // from it on a pin name "~" is that text, not none

// Where a text stands and how it is set.
struct TextPlace {
    std::optional<Point> at;
    TextStyle style;  // its angle from (at x y angle)
};

/* (property private "Name" "value" …): the name and the value of a property, after KiCad 9's mark
   of a private one ("~" stays: KiCad 9 shows it) */
std::pair<std::string, std::string> take_property_texts(SheetIn& in);

// Two numbers as a point, else nothing (and the cursor stays after what it read).
std::optional<Point> take_point(SheetIn& in);

/* (at 10 20 90): the text's place and angle */
void read_text_at(SheetIn& in, TextPlace& place);
/* (effects (font (size 1.27 1.27) bold italic) (justify left bottom) hide) */
void read_effects(SheetIn& in, TextStyle& style);
/* hide, (hide yes) on a text or in its effects: hidden whatever else says otherwise */
void read_hide(SheetIn& in, TextStyle& style);
// The children of a text that has a place and effects only (a property, a
// pin's name): whether its ")" came.
bool read_text_place(SheetIn& in, TextPlace& place);
/* (pts (xy 0 0) (xy 10 0) …) */
void read_points(SheetIn& in, std::vector<Point>& points);
/* (stroke (width 0.25) (type default) (color 0 0 0 0)): the width, 0 when it gives none */
double take_stroke_width(SheetIn& in);

template <auto Member>
void text_at_into(SheetIn& in, owner_of<Member>& item) {
    read_text_at(in, item.*Member);
}

template <auto Member>
void effects_into(SheetIn& in, owner_of<Member>& item) {
    read_effects(in, (item.*Member).style);
}

template <auto Member>
void hide_into(SheetIn& in, owner_of<Member>& item) {
    read_hide(in, (item.*Member).style);
}

template <auto Member>
void point_list_into(SheetIn& in, owner_of<Member>& item) {
    read_points(in, item.*Member);
}

/* (at 10 20), (size 2.54 2.54): a point that needs both numbers */
template <auto Member>
void optional_point_into(SheetIn& in, owner_of<Member>& item) {
    item.*Member = take_point(in);
}

}  // namespace lumo
