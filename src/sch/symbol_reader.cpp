/*
 * Builds a placed symbol from its block in the sheet and the matching library entry.
 * read_placed_symbol first reads position, angle, mirror, unit and body style, because the later
 * steps depend on them. It then collects properties and per-path references, copies the items of
 * the chosen unit out of the library through place, and finally measures the result. The library
 * is only read, so many placements can share one entry.
 */
#include "sch/symbol_reader.h"

#include <climits>
#include <cmath>

#include "common/ascii.h"
#include "sch/block_access.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

// A unit or body style number as an int; one that is not a whole number an
// int can hold (1e55, nan) counts as missing.
int whole_number(double value, int missing) {
    // Written as a negated range test so that NaN, which fails every comparison, is caught too.
    // The range must be checked before the cast, which is undefined for values an int can't hold.
    if (!(value >= INT_MIN && value <= INT_MAX) || value != std::trunc(value)) return missing;
    return static_cast<int>(value);
}

// Items of unit 0 or body style 0 belong to every unit or style.
template <class Item>
bool belongs(const UnitItem<Item>& item, const PlacedSymbol& s) {
    return (item.unit == 0 || item.unit == s.unit) && (item.body_style == 0 || item.body_style == s.body_style);
}

void read_properties(std::string_view block, PlacedSymbol& s) {
    for (std::string_view property : children(block, "property")) {
        std::string name = atom(property, 1);
        std::string value = atom(property, 2);
        if (name.empty()) continue;
        if (name == "Reference") s.reference = value;
        else if (name == "Value") s.value = value;
        else if (name == "Footprint") s.footprint = value;
        else if (equals_ignoring_ascii_case(name, "MPN")) s.mpn = value;
        else if (equals_ignoring_ascii_case(name, "LCSC") || equals_ignoring_ascii_case(name, "JLCPCB")) s.lcsc = value;
        // Comes last because it moves name and value away. Every named property is kept as a
        // field, duplicates included, while the members above hold the last match. A property
        // without a position falls back to the symbol's, so s.x and s.y must already be set.
        s.fields.push_back({std::move(name), std::move(value), child_point(property, "at").value_or(Point{s.x, s.y}),
                            read_text_style(property)});
    }
}

void read_instances(std::string_view block, PlacedSymbol& s) {
    const auto instances = child(block, "instances");
    if (!instances) return;
    for (std::string_view project : children(*instances, "project"))
        for (std::string_view path : children(project, "path"))
            if (const auto reference = child(path, "reference"))
                s.instance_references.emplace_back(atom(path, 1), atom(*reference, 1));
}

// Needs unit, body style, position, angle and mirror to be set. Each item is copied before its
// points are moved, which leaves the shared library entry unchanged.
void place_unit(PlacedSymbol& s, const LibrarySymbol& symbol) {
    s.pin_name_offset = symbol.pin_name_offset;
    s.show_pin_names = symbol.show_pin_names;
    s.show_pin_numbers = symbol.show_pin_numbers;
    s.unit_count = symbol.unit_count;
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

// Measures shapes and pins, hidden pins included, but not texts or fields. Must run after
// place_unit, which fills both lists.
void bound(PlacedSymbol& s) {
    Box box;
    for (const SymbolShape& shape : s.shapes) {
        if (shape.kind == SymbolShape::Kind::circle) {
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
    // With nothing to measure, the symbol gets a 2.54 mm square around its position rather than an
    // empty box.
    s.bbox = box.empty() ? std::array<double, 4>{s.x - 1.27, s.y - 1.27, s.x + 1.27, s.y + 1.27} : box.bounds();
    s.pin_count = s.pins.size();
}

}  // namespace

Point place(Point local, const PlacedSymbol& s) {
    const double a = s.angle * M_PI / 180;
    const double c = std::cos(a), n = std::sin(a);
    const Point down{local.x, -local.y};  // the sheet's y runs downwards
    // A positive angle turns counter-clockwise as seen on the sheet: at 90 degrees the local point
    // (1, 0) becomes (0, -1), which is up.
    Point turned{c * down.x + n * down.y, -n * down.x + c * down.y};
    // The mirror acts on the turned point, along the sheet's axes, and the order matters: with 'x'
    // the (0, -1) above becomes (0, 1), whereas mirroring first would leave it at (0, -1).
    if (s.mirror == 'x') turned.y = -turned.y;
    if (s.mirror == 'y') turned.x = -turned.x;
    return {s.x + turned.x, s.y + turned.y};
}

std::optional<PlacedSymbol> read_placed_symbol(std::string_view block,
                                               const std::unordered_map<std::string, LibrarySymbol>& library) {
    const auto lib_id = child(block, "lib_id");
    const auto at = child_point(block, "at");
    if (!lib_id || !at) return std::nullopt;
    PlacedSymbol s;
    s.lib_id = atom(*lib_id, 1);
    s.x = at->x;
    s.y = at->y;
    s.angle = child_number(block, "at", 3);
    // Any mirror value other than "x" is taken as 'y'.
    if (const auto mirror = child(block, "mirror")) s.mirror = atom(*mirror, 1) == "x" ? 'x' : 'y';
    s.unit = whole_number(child_number(block, "unit", 1, 1), 1);
    // The style is read from "body_style" when the block has it, else from "convert"; without
    // either it is 1.
    s.body_style = whole_number(child_number(block, child(block, "body_style") ? "body_style" : "convert", 1, 1), 1);
    read_properties(block, s);
    read_instances(block, s);
    // A symbol changed in the sheet names its own library entry.
    const auto lib_name = child(block, "lib_name");
    const auto entry = library.find(lib_name ? atom(*lib_name, 1) : s.lib_id);
    s.is_power = s.lib_id.starts_with("power:") || (entry != library.end() && entry->second.is_power);
    // A symbol with no library entry is still returned, with its fields but without shapes or
    // pins, and bound gives it the default square.
    if (entry != library.end()) place_unit(s, entry->second);
    bound(s);
    return s;
}

}  // namespace lumo
