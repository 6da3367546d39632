/*
 * Works out which wires, labels, pins, sheet pins and junctions form one net, over all sheets.
 * Builder gives each item a node and merges nodes in three steps: by position within a sheet
 * (add_sheet), by name (join_by_name) and from a sub-sheet to its box in the parent
 * (join_hierarchy). resolve_nets runs them in that order, then numbers the sets, picks names and
 * lists pins. Numbering must wait for the last merge, since a merge can change a set's root. Items
 * are found by index: nodes[s] matches design.sheets[s].
 */
#include "sch/netlist.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "sch/wire_index.h"

namespace lumo {
namespace {

// ---- points ----------------------------------------------------------------

// Two positions are one point when they agree to 0.01 mm.
std::int64_t key_part(double v) {
    // 12.704 and 12.70 both become 1270. NaN and values too large for 64 bits are dealt with
    // before llround, whose result for them is unspecified.
    const double scaled = v * 100;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
    return std::llround(scaled);
}

GridKey key_of(Point p) { return {key_part(p.x), key_part(p.y)}; }

// ---- sets ------------------------------------------------------------------

struct DisjointSets {
    std::vector<std::size_t> parent;
    std::size_t add() {
        parent.push_back(parent.size());
        return parent.size() - 1;
    }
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

// What may name a net, strongest first.
enum Priority { kPin = 1, kSheetPin = 2, kHierarchical = 3, kLocal = 4, kPower = 5, kGlobal = 6 };

// Within one priority a name that tells more wins (a pin's name over its
// pad number: Net-(D1-K) over Net-(R3-Pad1)), then the upper sheet, then the
// first in text order.
struct NameCandidate {
    int priority = 0;
    int depth = 0;
    std::string name;
    // `priority` stands on the other side of the comparison from the rest, so the higher priority
    // wins but the lower depth and name. A global CLK at depth 2 beats a local /A/CLK at depth 1,
    // as 4 < 6 settles it before depth is looked at.
    bool better_than(const NameCandidate& o) const {
        const bool plain = name.find("-Pad") != std::string::npos;
        const bool other_plain = o.name.find("-Pad") != std::string::npos;
        return std::tie(o.priority, plain, depth, name) < std::tie(priority, other_plain, o.depth, o.name);
    }
};

// The nodes of one sheet: wires, labels, pins, sheet pins and junctions.
struct SheetNodes {
    // Node numbers in the order of the model's own lists: pins[p][k] is pin k of placed symbol p,
    // and sheet_pins[b][k] is pin k of sheet box b.
    std::vector<std::size_t> wires, labels, junctions;
    std::vector<std::vector<std::size_t>> pins, sheet_pins;
};

struct Builder {
    const SchematicDesign& design;
    DisjointSets sets;
    std::vector<SheetNodes> nodes;
    std::vector<NameCandidate> names;  // per node; priority 0 names nothing
    std::vector<int> node_sheet;

    std::size_t add(int sheet, NameCandidate name = {}) {
        // names, node_sheet and sets grow together, so one number serves for all three.
        names.push_back(std::move(name));
        node_sheet.push_back(sheet);
        return sets.add();
    }

    NameCandidate label_name(const NetLabel& label, const SchematicSheet& sheet) const {
        // Global and power names stand bare; the others carry the sheet path, so EN in /Power/
        // becomes /Power/EN and differs from EN on another sheet.
        switch (label.kind) {
            case LabelKind::global: return {kGlobal, sheet.depth, label.name};
            case LabelKind::power: return {kPower, sheet.depth, label.name};
            case LabelKind::local: return {kLocal, sheet.depth, sheet.path + label.name};
            case LabelKind::hierarchical: return {kHierarchical, sheet.depth, sheet.path + label.name};
        }
        return {};
    }

    void add_sheet(int index) {
        const SchematicSheet& sheet = design.sheets[static_cast<std::size_t>(index)];
        const SchematicModel& m = *sheet.model;
        SheetNodes n;
        // Made anew for each sheet, so equal coordinates on two sheets do not meet. It keeps the
        // first node at a position, and later ones are merged with it.
        std::unordered_map<GridKey, std::size_t, GridKeyHash> at_point;
        const auto join_point = [&](Point p, std::size_t node) {
            const auto [found, inserted] = at_point.try_emplace(key_of(p), node);
            if (!inserted) sets.unite(node, found->second);
        };
        // Labels and junctions join wires anywhere along them; pins only at wire ends.
        const WireIndex wires = index_wires(m.wires);
        const auto join_item = [&](Point p, std::size_t node) {
            join_point(p, node);
            // The indexes found here are looked up in n.wires, so all wires need their nodes
            // before the first label.
            for (std::uint32_t w : wires_through(wires, p)) sets.unite(node, n.wires[w]);
        };
        for (const Wire& w : m.wires) {
            n.wires.push_back(add(index));
            // Only the ends are entered: two wires that cross, or one that ends midway along
            // another, are not joined here unless a label or junction lies at that spot.
            join_point({w.x1, w.y1}, n.wires.back());
            join_point({w.x2, w.y2}, n.wires.back());
        }
        for (const NetLabel& label : m.labels) {
            n.labels.push_back(add(index, label_name(label, sheet)));
            join_item({label.x, label.y}, n.labels.back());
        }
        for (std::size_t s = 0; s < m.placed.size(); ++s) {
            const PlacedSymbol& symbol = m.placed[s];
            const std::string& reference = sheet.references[s];
            // Entered even for a symbol without pins, to keep the index equal to that in m.placed.
            n.pins.emplace_back();
            for (const SymbolPin& pin : symbol.pins) {
                NameCandidate name;
                // Pins of power symbols and of symbols without a reference join nets but offer no
                // name.
                if (!symbol.is_power && !reference.empty())
                    name = {kPin, sheet.depth,
                            "Net-(" + reference + "-" + (pin.name.empty() ? "Pad" + pin.number : pin.name) + ")"};
                n.pins.back().push_back(add(index, std::move(name)));
                join_point(pin.from, n.pins.back().back());
            }
        }
        for (const SheetBox& box : m.sheets) {
            n.sheet_pins.emplace_back();
            for (const SheetPin& pin : box.pins) {
                n.sheet_pins.back().push_back(add(index, {kSheetPin, sheet.depth, sheet.path + pin.name}));
                join_point(pin.at, n.sheet_pins.back().back());
            }
        }
        for (const Junction& j : m.junctions) {
            n.junctions.push_back(add(index));
            join_item({j.x, j.y}, n.junctions.back());
        }
        nodes.push_back(std::move(n));
    }

    // Labels of one name: local and hierarchical ones within a sheet, global
    // and power ones everywhere; a local label named like a global net joins it.
    void join_by_name() {
        // Filled from all sheets before a local label is looked up, as one on the first sheet may
        // match a global label on the last.
        std::unordered_map<std::string, std::size_t> global;
        for (std::size_t s = 0; s < nodes.size(); ++s) {
            const auto& labels = design.sheets[s].model->labels;
            for (std::size_t l = 0; l < labels.size(); ++l) {
                if (labels[l].kind != LabelKind::global && labels[l].kind != LabelKind::power) continue;
                const auto [found, inserted] = global.try_emplace(labels[l].name, nodes[s].labels[l]);
                if (!inserted) sets.unite(nodes[s].labels[l], found->second);
            }
        }
        for (std::size_t s = 0; s < nodes.size(); ++s) {
            std::unordered_map<std::string, std::size_t> local;
            const auto& labels = design.sheets[s].model->labels;
            for (std::size_t l = 0; l < labels.size(); ++l) {
                if (labels[l].kind != LabelKind::local && labels[l].kind != LabelKind::hierarchical) continue;
                const auto [found, inserted] = local.try_emplace(labels[l].name, nodes[s].labels[l]);
                if (!inserted) sets.unite(nodes[s].labels[l], found->second);
                // Only local labels join a global net by name; a hierarchical one of that name is
                // not merged with it here.
                if (const auto named = global.find(labels[l].name);
                    named != global.end() && labels[l].kind == LabelKind::local)
                    sets.unite(nodes[s].labels[l], named->second);
            }
        }
    }

    // A sub-sheet's hierarchical labels to the pins of its box in the parent.
    void join_hierarchy() {
        // Each use of a file has nodes of its own, so when two boxes name one file, the labels of
        // each use join the pins of its own box. The root at 0 has no box.
        for (std::size_t s = 1; s < nodes.size(); ++s) {
            const SchematicSheet& sheet = design.sheets[s];
            if (sheet.parent < 0) continue;
            const auto parent = static_cast<std::size_t>(sheet.parent);
            const auto box = static_cast<std::size_t>(sheet.box);
            const SheetBox& sheet_box = design.sheets[parent].model->sheets[box];
            const auto& labels = sheet.model->labels;
            for (std::size_t p = 0; p < sheet_box.pins.size(); ++p)
                for (std::size_t l = 0; l < labels.size(); ++l)
                    if (labels[l].kind == LabelKind::hierarchical && labels[l].name == sheet_box.pins[p].name)
                        sets.unite(nodes[s].labels[l], nodes[parent].sheet_pins[box][p]);
        }
    }
};

}  // namespace

Netlist resolve_nets(const SchematicDesign& design) {
    Builder b{design, {}, {}, {}, {}};
    for (std::size_t s = 0; s < design.sheets.size(); ++s) b.add_sheet(static_cast<int>(s));
    b.join_by_name();
    b.join_hierarchy();

    // Sets worth a net: any with a wire or a label, or two items or more.
    std::vector<std::size_t> size(b.sets.parent.size(), 0);
    std::vector<bool> wired(b.sets.parent.size(), false);
    for (std::size_t i = 0; i < size.size(); ++i) ++size[b.sets.find(i)];
    for (const SheetNodes& n : b.nodes) {
        for (std::size_t w : n.wires) wired[b.sets.find(w)] = true;
        for (std::size_t l : n.labels) wired[b.sets.find(l)] = true;
    }
    Netlist netlist;
    std::unordered_map<std::size_t, std::uint64_t> ids;
    const auto id_of = [&](std::size_t node) -> std::uint64_t {
        const std::size_t root = b.sets.find(node);
        // A lone pin gets 0, no net; two pins that touch without a wire are a set of 2 and get
        // one.
        if (!wired[root] && size[root] < 2) return 0;
        // Ids start at 1 in the order sets are first asked for, so a net sits at nets[id - 1].
        const auto [found, inserted] = ids.try_emplace(root, netlist.nets.size() + 1);
        if (inserted) netlist.nets.push_back({found->second, {}, {}, {}});
        return found->second;
    };
    const auto ids_of = [&](const std::vector<std::size_t>& nodes) {
        std::vector<std::uint64_t> out;
        for (std::size_t node : nodes) out.push_back(id_of(node));
        return out;
    };
    // Wires of all sheets are asked for first, so nets with a wire get the lowest ids.
    for (const SheetNodes& n : b.nodes) netlist.sheets.push_back({ids_of(n.wires), {}, {}, {}});
    for (std::size_t s = 0; s < b.nodes.size(); ++s) {
        SheetNets& nets = netlist.sheets[s];
        nets.labels = ids_of(b.nodes[s].labels);
        for (const auto& pins : b.nodes[s].pins) nets.pins.push_back(ids_of(pins));
        for (const auto& pins : b.nodes[s].sheet_pins) nets.sheet_pins.push_back(ids_of(pins));
    }

    // Names: the strongest candidate of each net.
    std::vector<NameCandidate> best(netlist.nets.size());
    for (std::size_t node = 0; node < b.names.size(); ++node) {
        const std::uint64_t id = id_of(node);
        if (id == 0) continue;
        SchematicNet& net = netlist.nets[id - 1];
        // Junctions are first asked for in this loop, so a set of junctions alone adds a net after
        // `best` was sized. Their priority of 0 must be tested first, as it keeps `best` from
        // being read past its end.
        if (b.names[node].priority > 0 && b.names[node].better_than(best[id - 1])) best[id - 1] = b.names[node];
        // Nodes were numbered sheet by sheet, so looking at the last entry is enough to list each
        // sheet once.
        if (net.sheets.empty() || net.sheets.back() != b.node_sheet[node]) net.sheets.push_back(b.node_sheet[node]);
    }
    // A net without a named item, such as a lone wire, keeps an empty name.
    for (std::size_t i = 0; i < best.size(); ++i) netlist.nets[i].name = best[i].name;

    for (std::size_t s = 0; s < design.sheets.size(); ++s) {
        const SchematicSheet& sheet = design.sheets[s];
        for (std::size_t p = 0; p < sheet.model->placed.size(); ++p) {
            const PlacedSymbol& symbol = sheet.model->placed[p];
            // The pins of power symbols have joined their nets above but are not listed among
            // them.
            if (symbol.is_power) continue;
            for (std::size_t k = 0; k < symbol.pins.size(); ++k)
                if (const std::uint64_t id = netlist.sheets[s].pins[p][k])
                    netlist.nets[id - 1].pins.push_back(
                        {sheet.references[p], symbol.pins[k].number, symbol.pins[k].name, static_cast<int>(s)});
        }
    }
    return netlist;
}

}  // namespace lumo
