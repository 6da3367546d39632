#include "sch/library_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace lumo {
namespace {

struct ShapeFields {
    std::optional<Point> start, mid, end, center;
    std::optional<double> radius;
    std::vector<Point> points;
    double width = 0;  // 0 for the default
    FillKind fill = FillKind::none;
};

void read_stroke(SheetIn& in, ShapeFields& shape) { shape.width = take_stroke_width(in); }

/* (type outline), (type background); anything else fills nothing */
void read_fill_type(SheetIn& in, FillKind& fill) {
    const std::string_view type = in.raw();
    fill = type == "outline" ? FillKind::outline : type == "background" ? FillKind::background : FillKind::none;
}

constexpr auto kFill = fields<SheetIn, FillKind>({
    {"type", read_fill_type},
});

/* (fill (type outline)) */
void read_fill(SheetIn& in, ShapeFields& shape) {
    shape.fill = FillKind::none;
    read_fields(in, kFill, shape.fill);
}

/* (rectangle (start -1 2.5) (end 1 -2.5) (stroke (width 0.254) (type default)) (fill (type none)))
   (polyline (pts (xy 0 0) (xy 2 0)) (stroke …) (fill …)), (bezier (pts …4 points…) …)
   (circle (center 0 0) (radius 1) …), (arc (start 1 0) (mid 0 1) (end -1 0) …) */
constexpr auto kShape = fields<SheetIn, ShapeFields>({
    {"start", optional_point_into<&ShapeFields::start>},
    {"end", optional_point_into<&ShapeFields::end>},
    {"pts", point_list_into<&ShapeFields::points>},
    {"stroke", read_stroke},
    {"fill", read_fill},
    {"mid", optional_point_into<&ShapeFields::mid>},
    {"center", optional_point_into<&ShapeFields::center>},
    {"radius", number_into<&ShapeFields::radius>},
});

// Points of a cubic curve, enough for a smooth line at schematic sizes.
std::vector<Point> bezier_points(std::vector<Point> c) {
    if (c.size() != 4) return c;
    std::vector<Point> points;
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        points.push_back({a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y});
    }
    return points;
}

// Rectangles and bezier curves become polylines; nothing when the kind's parts are missing.
std::optional<SymbolShape> shape_of(ShapeKind kind, ShapeFields&& f) {
    SymbolShape shape;
    switch (kind) {
    case ShapeKind::rectangle:
        if (!f.start || !f.end) return std::nullopt;
        shape.points = {*f.start, {f.end->x, f.start->y}, *f.end, {f.start->x, f.end->y}, *f.start};
        break;
    case ShapeKind::polyline:
    case ShapeKind::bezier:
        shape.points = kind == ShapeKind::bezier ? bezier_points(std::move(f.points)) : std::move(f.points);
        if (shape.points.size() < 2) return std::nullopt;
        break;
    case ShapeKind::circle:
        if (!f.center || !f.radius) return std::nullopt;
        shape.kind = SymbolShape::Kind::circle;
        shape.points = {*f.center};
        shape.radius = *f.radius;
        break;
    case ShapeKind::arc:
        if (!f.start || !f.mid || !f.end) return std::nullopt;
        shape.kind = SymbolShape::Kind::arc;
        shape.points = {*f.start, *f.mid, *f.end};
        break;
    }
    shape.width = f.width;
    shape.fill = f.fill;
    return shape;
}

// A library symbol being read, and the unit and body style of the items
// being read: 0 for the symbol's own items, which belong to every one.
struct LibraryRead {
    LibrarySymbol symbol;
    int unit = 0;
    int body_style = 0;
};

template <ShapeKind Kind>
void read_unit_shape(SheetIn& in, LibraryRead& read) {
    if (auto shape = take_shape(in, Kind)) read.symbol.shapes.push_back({std::move(*shape), read.unit, read.body_style});
}

struct PinFields {
    std::optional<Point> at;
    double angle = 0;
    double length = 2.54;
    SymbolPin pin;
};

/* (at 0 3.81 270) */
void read_pin_at(SheetIn& in, PinFields& p) {
    p.at = take_point(in);
    p.angle = in.take_number(0);
}

/* (name "SDA" (effects (font (size 1.27 1.27)))): its text ("~" for none before KiCad 10) and its letters' height */
template <std::string SymbolPin::*Text, double SymbolPin::*Size>
void read_pin_text(SheetIn& in, PinFields& p) {
    in.take_text(p.pin.*Text);
    if (in.version < kTildeIsText && p.pin.*Text == "~") (p.pin.*Text).clear();
    TextPlace place;
    read_text_place(in, place);
    p.pin.*Size = place.style.size;
}

void read_pin_hide(SheetIn& in, PinFields& p) { p.pin.hidden = in.take_yes_no(true); }

/* (pin passive line (at 0 3.81 270) (length 1.27) hide (name "~" (effects …)) (number "1" (effects …))) */
constexpr auto kPin = fields<SheetIn, PinFields>({
    {"at", read_pin_at},
    {"length", number_into<&PinFields::length>},
    {"name", read_pin_text<&SymbolPin::name, &SymbolPin::name_size>},
    {"number", read_pin_text<&SymbolPin::number, &SymbolPin::number_size>},
    {"hide", read_pin_hide, Need::flag},
});

// The pin runs from its connection point `length` along its angle to the body.
void read_pin(SheetIn& in, LibraryRead& read) {
    PinFields p;
    if (in.kind() == TokenKind::atom) in.take_text(p.pin.type);
    if (in.kind() == TokenKind::atom) in.take_text(p.pin.shape);
    if (!read_fields(in, kPin, p) || !p.at) return;
    const double a = p.angle * M_PI / 180;
    p.pin.from = *p.at;
    p.pin.to = {p.at->x + p.length * std::cos(a), p.at->y + p.length * std::sin(a)};
    read.symbol.pins.push_back({std::move(p.pin), read.unit, read.body_style});
}

/* (text "+" (at 0 1 0) (effects …)) */
void read_unit_text(SheetIn& in, LibraryRead& read) {
    std::string text = in.take_text();
    TextPlace place;
    if (read_text_place(in, place) && place.at)
        read.symbol.texts.push_back({{std::move(text), *place.at, place.style}, read.unit, read.body_style});
}

// "R_1_2" is unit 1 in body style 2; what is not a number counts as 0.
void take_unit_numbers(std::string_view name, LibraryRead& read) {
    read.unit = read.body_style = 0;
    const std::size_t last = name.rfind('_');
    if (last == std::string_view::npos || last == 0) return;
    const std::size_t before = name.rfind('_', last - 1);
    if (before == std::string_view::npos) return;
    std::from_chars(name.data() + before + 1, name.data() + last, read.unit);
    std::from_chars(name.data() + last + 1, name.data() + name.size(), read.body_style);
}

void read_unit(SheetIn& in, LibraryRead& read);

struct PinLabels {
    double offset = 0.508;
    bool hidden = false;
};

/* (pin_names (offset 0) hide), (pin_numbers (hide yes)) */
constexpr auto kPinLabels = fields<SheetIn, PinLabels>({
    {"offset", number_into<&PinLabels::offset>},
    {"hide", flag_into<&PinLabels::hidden>, Need::flag},
});

void read_pin_names(SheetIn& in, LibraryRead& read) {
    PinLabels names;
    read_fields(in, kPinLabels, names);
    read.symbol.pin_name_offset = names.offset;
    read.symbol.show_pin_names = !names.hidden;
}

void read_pin_numbers(SheetIn& in, LibraryRead& read) {
    PinLabels numbers;
    read_fields(in, kPinLabels, numbers);
    read.symbol.show_pin_numbers = !numbers.hidden;
}

/* (power), KiCad 10's (power global) */
void read_power(SheetIn&, LibraryRead& read) { read.symbol.is_power = true; }

/* (symbol "Device:R" (power) (pin_numbers hide) (pin_names (offset 0)) (property …)
     (symbol "R_0_1" (rectangle …)) (symbol "R_1_1" (pin …) (pin …))) */
constexpr auto kLibrarySymbol = fields<SheetIn, LibraryRead>({
    {"pin", read_pin},
    {"polyline", read_unit_shape<ShapeKind::polyline>},
    {"rectangle", read_unit_shape<ShapeKind::rectangle>},
    {"text", read_unit_text},
    {"circle", read_unit_shape<ShapeKind::circle>},
    {"arc", read_unit_shape<ShapeKind::arc>},
    {"bezier", read_unit_shape<ShapeKind::bezier>},
    {"symbol", read_unit},
    {"pin_names", read_pin_names},
    {"pin_numbers", read_pin_numbers},
    {"power", read_power},
});

/* (symbol "R_1_1" (pin …) (rectangle …)): the items of one unit and body style, read as the symbol's own are */
void read_unit(SheetIn& in, LibraryRead& read) {
    take_unit_numbers(in.take_text(), read);
    read.symbol.unit_count = std::max(read.symbol.unit_count, read.unit);
    read_fields(in, kLibrarySymbol, read);
    read.unit = read.body_style = 0;
}

void read_library_symbol(SheetIn& in, SheetRead& sheet) {
    std::string name = in.take_text();
    LibraryRead read;
    if (read_fields(in, kLibrarySymbol, read) && !name.empty()) sheet.model.library[std::move(name)] = std::move(read.symbol);
}

constexpr auto kLibrary = fields<SheetIn, SheetRead>({
    {"symbol", read_library_symbol},
});

}  // namespace

std::optional<SymbolShape> take_shape(SheetIn& in, ShapeKind kind) {
    ShapeFields f;
    if (!read_fields(in, kShape, f)) return std::nullopt;
    return shape_of(kind, std::move(f));
}

void read_library(SheetIn& in, SheetRead& read) { read_fields(in, kLibrary, read); }

}  // namespace lumo
