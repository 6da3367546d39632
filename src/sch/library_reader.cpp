/*
 * Turns each library symbol block into a LibrarySymbol of pins, texts and shapes, each tagged with
 * the unit and body style it belongs to. For each named block read_library calls read_symbol,
 * which reads the display settings, then the items at the symbol's own level, then those of the
 * nested units. read_unit_items sorts items by keyword and leaves the drawn ones to read_shape. An
 * item without its required parts is left out, and the rest of the symbol is still read.
 */
#include "sch/library_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "sch/block_access.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

struct Unit {
    int unit = 0;
    int body_style = 0;
};

// "R_1_2" is unit 1 in body style 2; 0 means every unit or style.
Unit unit_of(std::string_view name) {
    Unit u;
    const std::size_t last = name.rfind('_');
    // Fewer than two underscores give unit 0 and style 0. The test for 0 keeps last - 1 from
    // wrapping round.
    if (last == std::string_view::npos || last == 0) return u;
    const std::size_t before = name.rfind('_', last - 1);
    if (before == std::string_view::npos) return u;
    // from_chars leaves the value alone when it finds no digits, so such a part stays 0. Only the
    // last two parts count: "AB_12_3_1" is unit 3, style 1.
    std::from_chars(name.data() + before + 1, name.data() + last, u.unit);
    std::from_chars(name.data() + last + 1, name.data() + name.size(), u.body_style);
    return u;
}

void read_stroke_and_fill(std::string_view block, SymbolShape& shape) {
    // Without a stroke block the shape keeps its default width; a stroke without a width gives 0.
    if (const auto stroke = child(block, "stroke")) shape.width = child_number(*stroke, "width", 1);
    if (const auto fill = child(block, "fill")) {
        const std::string type = atom(child(*fill, "type").value_or("(type none)"), 1);
        shape.fill = type == "outline" ? FillKind::outline : type == "background" ? FillKind::background : FillKind::none;
    }
}

// Points of a cubic curve, enough for a smooth line at schematic sizes.
std::vector<Point> bezier_points(const std::vector<Point>& c) {
    // With other than four control points there is no single cubic, so the points are returned as
    // they are and become a polyline.
    if (c.size() != 4) return c;
    std::vector<Point> points;
    // 17 points, both ends included: t = 0 gives c[0] and t = 1 gives c[3]. At t = 0.5 the weights
    // are 0.125, 0.375, 0.375 and 0.125.
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        points.push_back({a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y});
    }
    return points;
}

}  // namespace

std::optional<SymbolShape> read_shape(std::string_view block, std::string_view kind) {
    SymbolShape shape;
    if (kind == "rectangle") {
        const auto s = child_point(block, "start"), e = child_point(block, "end");
        if (!s || !e) return std::nullopt;
        // A rectangle becomes a closed line of five points, the first repeated, and keeps the
        // default kind as polylines do.
        shape.points = {*s, {e->x, s->y}, *e, {s->x, e->y}, *s};
    } else if (kind == "polyline" || kind == "bezier") {
        shape.points = kind == "bezier" ? bezier_points(child_points(block)) : child_points(block);
        if (shape.points.size() < 2) return std::nullopt;
    } else if (kind == "circle") {
        const auto c = child_point(block, "center");
        if (!c || !child(block, "radius")) return std::nullopt;
        shape.kind = SymbolShape::Kind::circle;
        shape.points = {*c};
        shape.radius = child_number(block, "radius", 1);
    } else if (kind == "arc") {
        const auto s = child_point(block, "start"), m = child_point(block, "mid"), e = child_point(block, "end");
        if (!s || !m || !e) return std::nullopt;
        shape.kind = SymbolShape::Kind::arc;
        shape.points = {*s, *m, *e};
    } else {
        return std::nullopt;
    }
    read_stroke_and_fill(block, shape);
    return shape;
}

namespace {

// Pin names and numbers "~" stand for none.
std::string pin_text(std::string_view pin, std::string_view keyword) {
    const auto c = child(pin, keyword);
    std::string text = c ? atom(*c, 1) : std::string();
    return text == "~" ? std::string() : text;
}

std::optional<SymbolPin> read_pin(std::string_view block) {
    const auto at = child_point(block, "at");
    if (!at) return std::nullopt;
    const double a = child_number(block, "at", 3) * M_PI / 180;
    const double length = child_number(block, "length", 1, 2.54);
    SymbolPin pin;
    pin.from = *at;
    // An angle of 180 with no length given puts this end 2.54 to the left of `from`, which is the
    // end that resolve_nets joins to wires.
    pin.to = {at->x + length * std::cos(a), at->y + length * std::sin(a)};
    pin.type = atom(block, 1);
    pin.shape = atom(block, 2);
    pin.name = pin_text(block, "name");
    pin.number = pin_text(block, "number");
    if (const auto name = child(block, "name")) pin.name_size = read_text_style(*name).size;
    if (const auto number = child(block, "number")) pin.number_size = read_text_style(*number).size;
    pin.hidden = has_flag(block, "hide");
    return pin;
}

void read_unit_items(std::string_view block, Unit unit, LibrarySymbol& symbol) {
    // Properties, nested symbols and other keywords fall through to read_shape, which returns
    // nothing for them; that is why read_symbol can pass in a whole symbol block.
    for (std::string_view item : child_blocks(block)) {
        const std::string_view kind = block_keyword(item);
        if (kind == "pin") {
            if (auto pin = read_pin(item)) symbol.pins.push_back({std::move(*pin), unit.unit, unit.body_style});
        } else if (kind == "text") {
            const auto at = child_point(item, "at");
            if (at) symbol.texts.push_back({{atom(item, 1), *at, read_text_style(item)}, unit.unit, unit.body_style});
        } else if (auto shape = read_shape(item, kind)) {
            symbol.shapes.push_back({std::move(*shape), unit.unit, unit.body_style});
        }
    }
}

LibrarySymbol read_symbol(std::string_view block) {
    LibrarySymbol symbol;
    if (const auto names = child(block, "pin_names")) {
        symbol.pin_name_offset = child_number(*names, "offset", 1, 0.508);
        symbol.show_pin_names = !has_flag(*names, "hide");
    }
    if (const auto numbers = child(block, "pin_numbers")) symbol.show_pin_numbers = !has_flag(*numbers, "hide");
    symbol.is_power = child(block, "power").has_value();
    // Items outside the nested units are tagged 0 and 0, so they belong to every unit and style.
    read_unit_items(block, {}, symbol);
    for (std::string_view unit : children(block, "symbol")) {
        const Unit u = unit_of(atom(unit, 1));
        symbol.unit_count = std::max(symbol.unit_count, u.unit);
        read_unit_items(unit, u, symbol);
    }
    return symbol;
}

}  // namespace

std::unordered_map<std::string, LibrarySymbol> read_library(const std::vector<std::string_view>& symbols) {
    std::unordered_map<std::string, LibrarySymbol> library;
    for (std::string_view block : symbols) {
        std::string name = atom(block, 1);
        if (!name.empty()) library[std::move(name)] = read_symbol(block);
    }
    return library;
}

}  // namespace lumo
