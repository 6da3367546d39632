/*
 * Reads placed symbols in two passes. While the sheet is read, read_placed_symbol gathers one item
 * into a PlacedRead through the keyword tables, then adds the symbol to read.model.placed and its
 * library entry's name to read.entries. Afterwards place_units looks up those names and copies the
 * matching shapes, pins and texts into the symbols, moved by place. Members such as value repeat
 * field texts, so take_named_fields must run again after a field changes.
 */
#include "sch/symbol_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "common/ascii.h"
#include "sch/field_variables.h"

namespace lumo {
namespace {

// A unit or body style number as an int; one that is not a whole number an
// int can hold (1e55, 1.5), or none, counts as `missing`.
int whole_number(std::optional<double> value, int missing) {
    // The range test is negated as a whole so that NaN fails it too. It must come before the cast,
    // which is undefined for a double an int cannot hold.
    if (!value || !(*value >= INT_MIN && *value <= INT_MAX) || *value != std::trunc(*value)) return missing;
    return static_cast<int>(*value);
}

struct PlacedRead {
    PlacedSymbol s;
    std::optional<Point> at;
    // Kept apart so that body_style wins over convert, whichever comes first in the sheet.
    std::optional<double> unit, body_style, convert;
    std::string lib_name;
    std::vector<std::size_t> unplaced_fields;  // properties without (at …): at the symbol's place
};

/* (lib_id "Device:R") */
void read_lib_id(SheetIn& in, PlacedRead& r) { in.take_text(r.s.lib_id); }

void read_symbol_uuid(SheetIn& in, PlacedRead& r) { in.take_text(r.s.uuid); }

/* (at 100 50 90) */
void read_at(SheetIn& in, PlacedRead& r) {
    r.at = take_point(in);
    r.s.angle = in.take_number(0);
}

/* (mirror x), (mirror y) */
void read_mirror(SheetIn& in, PlacedRead& r) { r.s.mirror = in.raw() == "x" ? 'x' : 'y'; }

/* (property "Reference" "R1" (at 100 45 0) (effects (font (size 1.27 1.27)) (justify left))) */
void read_property(SheetIn& in, PlacedRead& r) {
    auto [name, value] = take_property_texts(in);
    TextPlace place;
    // The place is read before the name is tested, so a property without a name still has the rest
    // of its item read before it is dropped.
    if (!read_text_place(in, place) || name.empty()) return;
    // The field is pushed just below, so the size now is its index: the third field kept gets 2.
    if (!place.at) r.unplaced_fields.push_back(r.s.fields.size());
    if (r.s.fields.empty()) r.s.fields.reserve(8);  // as many as most symbols have
    r.s.fields.push_back({std::move(name), std::move(value), place.at.value_or(Point{}), place.style});
}

struct InstancePath {
    std::optional<std::string> reference;
};

void read_instance_reference(SheetIn& in, InstancePath& p) { p.reference = in.take_text(); }

constexpr auto kInstancePath = fields<SheetIn, InstancePath>({
    {"reference", read_instance_reference},
});

/* (path "/root-uuid/sheet-uuid" (reference "R5") (unit 1)) */
void read_instance_path(SheetIn& in, PlacedSymbol& s) {
    // The path text stands before the nested items, so it must be taken before read_fields. A path
    // without a reference adds nothing.
    std::string path = in.take_text();
    InstancePath read;
    if (read_fields(in, kInstancePath, read) && read.reference)
        s.instance_references.emplace_back(std::move(path), std::move(*read.reference));
}

constexpr auto kProject = fields<SheetIn, PlacedSymbol>({
    {"path", read_instance_path},
});

/* (project "demo" (path …) …) */
void read_project(SheetIn& in, PlacedSymbol& s) {
    in.take_text();
    read_fields(in, kProject, s);
}

constexpr auto kInstances = fields<SheetIn, PlacedSymbol>({
    {"project", read_project},
});

/* (instances (project "demo" (path "/root-uuid/sheet-uuid" (reference "R5") (unit 1)))) */
void read_instances(SheetIn& in, PlacedRead& r) { read_fields(in, kInstances, r.s); }

constexpr auto kPlacedSymbol = fields<SheetIn, PlacedRead>({
    {"lib_id", read_lib_id, Need::required},
    {"at", read_at, Need::required},
    {"property", read_property},
    {"unit", number_into<&PlacedRead::unit>},
    {"mirror", read_mirror},
    {"uuid", read_symbol_uuid},
    {"lib_name", text_into<&PlacedRead::lib_name>},
    {"body_style", number_into<&PlacedRead::body_style>},
    {"convert", number_into<&PlacedRead::convert>},  // before KiCad 9
    {"instances", read_instances},
});

// What the symbol's named fields say, as shown: the later of two of a name counts.
void take_named_fields(PlacedSymbol& s) {
    // A name that no field has leaves its member as it was. LCSC and JLCPCB fill the same member,
    // so the later of the two counts.
    for (const SymbolField& field : s.fields) {
        const std::string& name = field.name;
        if (name == "Reference") s.reference = field.value;
        else if (name == "Value") s.value = field.value;
        else if (name == "Footprint") s.footprint = field.value;
        else if (equals_ignoring_ascii_case(name, "MPN")) s.mpn = field.value;
        else if (equals_ignoring_ascii_case(name, "LCSC") || equals_ignoring_ascii_case(name, "JLCPCB")) s.lcsc = field.value;
    }
}

// Items of unit 0 or body style 0 belong to every unit or style.
template <class Item>
bool belongs(const UnitItem<Item>& item, const PlacedSymbol& s) {
    return (item.unit == 0 || item.unit == s.unit) && (item.body_style == 0 || item.body_style == s.body_style);
}

template <class Item>
std::size_t count_belonging(const std::vector<UnitItem<Item>>& items, const PlacedSymbol& s) {
    return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [&](const UnitItem<Item>& item) { return belongs(item, s); }));
}

// Needs the symbol's position, angle, mirror, unit and body style already set. Items are copied
// before they are moved, as several symbols may share one library entry, and appended, so a second
// call would double them.
void place_unit(PlacedSymbol& s, const LibrarySymbol& symbol) {
    s.pin_name_offset = symbol.pin_name_offset;
    s.show_pin_names = symbol.show_pin_names;
    s.show_pin_numbers = symbol.show_pin_numbers;
    s.unit_count = symbol.unit_count;
    s.shapes.reserve(count_belonging(symbol.shapes, s));
    s.pins.reserve(count_belonging(symbol.pins, s));
    for (const auto& shape : symbol.shapes) {
        if (!belongs(shape, s)) continue;
        SymbolShape placed = shape.item;
        for (Point& p : placed.points) p = place(p, s);
        s.shapes.push_back(std::move(placed));
    }
    for (const auto& pin : symbol.pins) {
        if (!belongs(pin, s)) continue;
        SymbolPin placed = pin.item;
        placed.from = place(placed.from, s);
        placed.to = place(placed.to, s);
        s.pins.push_back(std::move(placed));
    }
    for (const auto& text : symbol.texts) {
        if (!belongs(text, s)) continue;
        PlacedText placed = text.item;
        placed.at = place(placed.at, s);
        s.texts.push_back(std::move(placed));
    }
}

void bound(PlacedSymbol& s) {
    Box box;
    for (const SymbolShape& shape : s.shapes) {
        if (shape.kind == SymbolShape::Kind::circle) {
            // The first point of a circle is its centre. Turning and mirroring keep lengths, so
            // the radius from the library still holds on the sheet.
            const Point c = shape.points[0];
            box.add({c.x - shape.radius, c.y - shape.radius}, {c.x + shape.radius, c.y + shape.radius});
        } else {
            for (Point p : shape.points) box.add(p);
        }
    }
    for (const SymbolPin& pin : s.pins) {
        box.add(pin.from);
        box.add(pin.to);
    }
    // Without a shape or pin the box is a 2.54 mm square around the symbol: at (100, 50) it runs
    // from (98.73, 48.73) to (101.27, 51.27).
    s.bbox = box.empty() ? std::array<double, 4>{s.x - 1.27, s.y - 1.27, s.x + 1.27, s.y + 1.27} : box.bounds();
    s.pin_count = s.pins.size();
}

}  // namespace

// The order matters: flip y, turn, mirror, move. For local (0, 3.81), angle 90 and a symbol at
// (100, 50), the flip gives (0, -3.81) and the turn (-3.81, 0), so the point lands at (96.19, 50).
// Mirror 'y' then makes it (103.81, 50); mirrored before the turn, it would have stayed at 96.19.
Point place(Point local, const PlacedSymbol& s) {
    const double a = s.angle * M_PI / 180;
    const double c = std::cos(a), n = std::sin(a);
    const Point down{local.x, -local.y};  // the sheet's y runs downwards
    Point turned{c * down.x + n * down.y, -n * down.x + c * down.y};
    if (s.mirror == 'x') turned.y = -turned.y;
    if (s.mirror == 'y') turned.x = -turned.x;
    return {s.x + turned.x, s.y + turned.y};
}

void read_placed_symbol(SheetIn& in, SheetRead& read) {
    PlacedRead r;
    if (!read_fields(in, kPlacedSymbol, r) || !r.at) return;
    PlacedSymbol& s = r.s;
    s.x = r.at->x;
    s.y = r.at->y;
    s.unit = whole_number(r.unit, 1);
    s.body_style = whole_number(r.body_style ? r.body_style : r.convert, 1);
    for (const std::size_t field : r.unplaced_fields) s.fields[field].at = {s.x, s.y};
    // Variables are resolved first, so that the named members take the text as shown.
    show_field_variables(s);
    take_named_fields(s);
    // A symbol changed in the sheet names its own library entry.
    read.entries.push_back(r.lib_name.empty() ? s.lib_id : std::move(r.lib_name));
    // Moved last, as the entry name above may be copied from s.lib_id. The two pushes belong
    // together, since place_units pairs the lists by index.
    read.model.placed.push_back(std::move(s));
}

void place_units(SheetRead& read) {
    const auto& library = read.model.library;
    for (std::size_t i = 0; i < read.model.placed.size(); ++i) {
        PlacedSymbol& s = read.model.placed[i];
        // A symbol whose entry is not in the library keeps no shapes or pins and gets the default
        // box from bound; only its lib_id can then mark it as power.
        const auto entry = library.find(read.entries[i]);
        s.is_power = s.lib_id.starts_with("power:") || (entry != library.end() && entry->second.is_power);
        if (entry != library.end()) place_unit(s, entry->second);
        bound(s);
    }
}

void set_field_text(PlacedSymbol& s, std::string_view name, std::string text) {
    for (SymbolField& field : s.fields)
        if (field.name == name) field.value = std::move(text);
    show_field_variables(s);
    take_named_fields(s);
}

}  // namespace lumo
