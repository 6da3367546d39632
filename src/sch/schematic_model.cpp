#include "sch/schematic_model.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/ascii.h"
#include "common/pattern_vocabulary.h"
#include "sexpr/blocks.h"

namespace lumo {
namespace {

struct SchematicPatterns {
    Pattern at_triple = at_field();
    Pattern start_end_pair = start_end_field();
    Pattern xy_pair = number_field("(xy", 2);
    Pattern center_pair = number_field("(center", 2);
    Pattern radius_value = number_field("(radius", 1);
    Pattern length_value = number_field("(length", 1);
    Pattern property_pair = property_field();
    Pattern lib_id_value = text_field("(lib_id");
    Pattern mirror_axis = compile_pattern(R"re(\(mirror\s+(x|y)\))re", field_head("(mirror", "xy"));
};

const SchematicPatterns& patterns() {
    static const SchematicPatterns compiled;
    return compiled;
}

Point pair_at(const PatternMatch& m, int first) { return {read_number(m.group(first)), read_number(m.group(first + 1))}; }

// ---- library ------------------------------------------------------------

/* (symbol "Device:R" (symbol "R_0_1" (rectangle (start -1 2.5) (end 1 -2.5))) (symbol "R_1_1" (pin … (at 0 3.81 270) (length 1.27)))) */
std::vector<SymbolShape> read_library_shapes(std::string_view block) {
    const SchematicPatterns& p = patterns();
    std::vector<SymbolShape> shapes;
    static constexpr std::string_view kKinds[] = {"rectangle", "polyline", "circle", "pin"};
    const auto items = find_blocks_each(block, kKinds);
    for (auto item : items[0]) {
        if (const auto m = find_match(p.start_end_pair, item)) {
            const Point s = pair_at(*m, 1), e = pair_at(*m, 3);
            shapes.push_back({SymbolShape::Kind::polyline, {s, {e.x, s.y}, e, {s.x, e.y}, s}, 0});
        }
    }
    for (auto item : items[1]) {
        std::vector<Point> points;
        for_each_match(p.xy_pair, item, [&](const PatternMatch& m) { points.push_back(pair_at(m, 1)); });
        if (points.size() >= 2) shapes.push_back({SymbolShape::Kind::polyline, std::move(points), 0});
    }
    for (auto item : items[2]) {
        const auto centre = find_match(p.center_pair, item);
        const auto radius = find_match(p.radius_value, item);
        if (centre && radius) shapes.push_back({SymbolShape::Kind::circle, {pair_at(*centre, 1)}, read_number(radius->group(1))});
    }
    for (auto item : items[3]) {
        const auto at = find_match(p.at_triple, item);
        if (!at) continue;
        const Point from = pair_at(*at, 1);
        const double a = read_number(at->group(3)) * M_PI / 180;
        const auto length = find_match(p.length_value, item);
        const double l = length ? read_number(length->group(1)) : 2.54;
        shapes.push_back({SymbolShape::Kind::pin, {from, {from.x + l * std::cos(a), from.y + l * std::sin(a)}}, 0});
    }
    return shapes;
}

std::unordered_map<std::string, std::vector<SymbolShape>> read_library(std::string_view section) {
    std::unordered_map<std::string, std::vector<SymbolShape>> library;
    for (auto block : find_symbol_blocks(section)) {
        const auto name = first_quoted(block);
        if (!name || name->empty()) continue;
        library[std::string(*name)] = read_library_shapes(block);
    }
    return library;
}

// ---- sheet items ----------------------------------------------------------

void read_wires_junctions_labels(std::string_view sheet, SchematicModel& model) {
    const SchematicPatterns& p = patterns();
    static constexpr std::string_view kKinds[] = {"wire", "junction", "label", "global_label", "hierarchical_label"};
    const auto items = find_blocks_each(sheet, kKinds);
    for (auto block : items[0]) {
        std::vector<Point> points;
        for_each_match(p.xy_pair, block, [&](const PatternMatch& m) { points.push_back(pair_at(m, 1)); });
        if (points.size() >= 2) model.wires.push_back({points[0].x, points[0].y, points[1].x, points[1].y, 0});
    }
    for (auto block : items[1])
        if (const auto at = find_match(p.at_triple, block)) model.junctions.push_back({read_number(at->group(1)), read_number(at->group(2))});
    for (std::size_t kind = 2; kind < 5; ++kind) {
        for (auto block : items[kind]) {
            const auto at = find_match(p.at_triple, block);
            const auto name = first_quoted(block);
            if (at && name && !name->empty())
                model.labels.push_back({std::string(*name), read_number(at->group(1)), read_number(at->group(2))});
        }
    }
}

// Library point -> sheet point: mirror, then turn by the placement angle.
Point place(Point local, const PlacedSymbol& s) {
    const Point m = s.mirror == 'x' ? local : s.mirror == 'y' ? Point{-local.x, -local.y} : Point{local.x, -local.y};
    const double a = -s.angle * M_PI / 180;
    const double c = std::cos(a), n = std::sin(a);
    return {s.x + c * m.x - n * m.y, s.y + n * m.x + c * m.y};
}

void place_shapes(PlacedSymbol& s, const std::vector<SymbolShape>& library_shapes) {
    Box box;
    for (const SymbolShape& shape : library_shapes) {
        SymbolShape placed = shape;
        for (Point& point : placed.points) {
            point = place(point, s);
            box.add(point);
        }
        if (placed.kind == SymbolShape::Kind::pin) ++s.pin_count;
        s.shapes.push_back(std::move(placed));
    }
    s.bbox = std::isfinite(box.min_x) ? box.bounds()
                                      : std::array<double, 4>{s.x - 1.27, s.y - 1.27, s.x + 1.27, s.y + 1.27};
}

std::vector<NetLabel> read_placed_symbols(std::string_view sheet, SchematicModel& model) {
    const SchematicPatterns& p = patterns();
    std::vector<NetLabel> power_labels;
    for (auto block : find_symbol_blocks(sheet)) {
        const auto lib_id = find_match(p.lib_id_value, block);
        const auto at = find_match(p.at_triple, block);
        if (!lib_id || !at) continue;
        PlacedSymbol s;
        s.lib_id = std::string(*lib_id->group(1));
        s.x = read_number(at->group(1));
        s.y = read_number(at->group(2));
        s.angle = read_number(at->group(3));
        if (const auto mirror = find_match(p.mirror_axis, block)) s.mirror = *mirror->group(1) == "x" ? 'x' : 'y';
        for_each_match(p.property_pair, block, [&](const PatternMatch& m) {
            const std::string_view name = *m.group(1);
            std::string value(*m.group(2));
            if (name == "Reference") s.reference = std::move(value);
            else if (name == "Value") s.value = std::move(value);
            else if (name == "Footprint") s.footprint = std::move(value);
            else if (equals_ignoring_ascii_case(name, "MPN")) s.mpn = std::move(value);
            else if (equals_ignoring_ascii_case(name, "LCSC") || equals_ignoring_ascii_case(name, "JLCPCB")) s.lcsc = std::move(value);
        });
        s.is_power = s.lib_id.starts_with("power:");
        if (s.is_power && !s.value.empty()) power_labels.push_back({s.value, s.x, s.y});
        const auto library_entry = model.library.find(s.lib_id);
        place_shapes(s, library_entry == model.library.end() ? std::vector<SymbolShape>{} : library_entry->second);
        model.placed.push_back(std::move(s));
    }
    return power_labels;
}

// ---- connectivity ---------------------------------------------------------

std::int64_t key_part(double v) {
    const double scaled = v * 100;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return std::llround(scaled);  // halves away from zero
}

struct PointKey {
    std::int64_t x, y;
    bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
    std::size_t operator()(const PointKey& k) const {
        return std::hash<std::int64_t>()(k.x) * 0x9E3779B97F4A7C15ULL ^ std::hash<std::int64_t>()(k.y);
    }
};

PointKey key_of(double x, double y) { return {key_part(x), key_part(y)}; }

struct DisjointSets {
    std::vector<std::size_t> parent;
    std::size_t find(std::size_t i) {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];  // path halving
            i = parent[i];
        }
        return i;
    }
    void unite(std::size_t a, std::size_t b) {
        const std::size_t ra = find(a), rb = find(b);
        if (ra != rb) parent[ra] = rb;
    }
};

void connect(SchematicModel& model) {
    DisjointSets sets;
    sets.parent.resize(std::max<std::size_t>(model.wires.size(), 1));
    for (std::size_t i = 0; i < sets.parent.size(); ++i) sets.parent[i] = i;
    std::unordered_map<PointKey, std::size_t, PointKeyHash> ends;
    ends.reserve(model.wires.size() * 2);
    for (std::size_t i = 0; i < model.wires.size(); ++i) {
        const Wire& w = model.wires[i];
        for (const PointKey key : {key_of(w.x1, w.y1), key_of(w.x2, w.y2)}) {
            const auto [found, inserted] = ends.try_emplace(key, i);
            if (!inserted) sets.unite(i, found->second);
        }
    }
    std::unordered_map<std::string, std::size_t> by_name;
    for (const NetLabel& label : model.labels) {
        const auto wire = ends.find(key_of(label.x, label.y));
        if (wire == ends.end()) continue;
        const std::size_t root = sets.find(wire->second);
        const auto [named, inserted] = by_name.try_emplace(label.name, root);
        if (!inserted) sets.unite(root, named->second);
    }
    std::unordered_map<std::size_t, std::uint64_t> ids;
    for (std::size_t i = 0; i < model.wires.size(); ++i)
        model.wires[i].net = ids.try_emplace(sets.find(i), ids.size() + 1).first->second;
    for (const NetLabel& label : model.labels) {
        const auto wire = ends.find(key_of(label.x, label.y));
        if (wire != ends.end()) model.net_names.try_emplace(ids.at(sets.find(wire->second)), label.name);
    }
}

}  // namespace

SchematicModel read_schematic(std::string_view text) {
    SchematicModel model;
    const auto sections = find_blocks(text, "lib_symbols");
    std::string sheet(text);
    if (!sections.empty()) {
        model.library = read_library(sections.front());
        // An unterminated section (the one-character block) removes nothing.
        const std::size_t at = sections.front().size() > 1 ? text.find(sections.front()) : std::string_view::npos;
        if (at != std::string_view::npos) sheet.erase(at, sections.front().size());
    }
    read_wires_junctions_labels(sheet, model);
    std::vector<NetLabel> power_labels = read_placed_symbols(sheet, model);
    for (auto& label : power_labels) model.labels.push_back(std::move(label));
    connect(model);
    return model;
}

}  // namespace lumo
