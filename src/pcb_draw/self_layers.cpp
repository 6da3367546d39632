#include "pcb_draw/self_layers.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstdint>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "common/beside.h"
#include "common/copper_colour.h"
#include "common/find_literal.h"
#include "common/huge_pages.h"
#include "common/svg_attributes.h"
#include "common/svg_buffer.h"
#include "pcb_draw/board_text.h"
#include "pcb_draw/key_runs.h"
#include "pcb_draw/pad_geometry.h"

namespace lumo {
namespace {

void open_group(std::string& out, std::string_view key) {
    out += "<g class=\"lumo-layer-";
    out += key;
    out += "\">";
}

// A filled shape: fill and stroke in the colour.
void append_filled(SvgBuffer& to, const GraphicPath& g, std::string_view colour, double width) {
    to.text("<path d=\"");
    to.text(g.path);
    to.text("\" fill=\"");
    to.text(colour);
    to.text("\" stroke=\"");
    to.text(colour);
    to.number("\" stroke-width=\"", width);
    to.text("\"/>");
}

// What the items of one run share: the width written, for copper the net,
// and for outlines and plates the square they lie in.
struct StrokeKey {
    std::uint64_t width;  // the bits of the double
    std::uint32_t net = 0;
    std::uint32_t cell = 0;
    bool operator==(const StrokeKey&) const = default;
};

struct StrokeKeyHash {
    std::uint64_t operator()(const StrokeKey& k) const {
        return k.width ^ (std::uint64_t{k.net} << 20) ^ (std::uint64_t{k.cell} * 0x100000001b3ull);
    }
};

StrokeKey stroke_key(double width, std::uint32_t net = 0, std::uint32_t cell = 0) {
    return {std::bit_cast<std::uint64_t>(width), net, cell};
}

// The square of `size` mm a point lies in, as one number. Outlines (5 mm)
// and plates (20 mm: a plate is four corners) are joined only within such a
// square: the browser redraws the whole of a path for every tile of the
// screen that the path crosses, and a silkscreen path across the board made
// glasgow's sharp redraw after a gesture twice as slow.
std::uint32_t cell_of(double x, double y, double size) {
    const auto axis = [size](double v) -> std::uint32_t {
        const double c = std::floor(v / size);
        if (std::isnan(c)) return 0;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp(c, -32768.0, 32767.0))) & 0xffffu;
    };
    return axis(x) << 16 | axis(y);
}

StrokeKey outline_key(double width, const GraphicPath& g) {
    return stroke_key(width, 0, cell_of((g.extent.min_x + g.extent.max_x) / 2, (g.extent.min_y + g.extent.max_y) / 2, 5));
}

// Outlines of one width in one square are one path element of all their
// path data: a big board has tens of thousands of silkscreen, fabrication and
// courtyard strokes, and each element costs the browser time to style, lay
// out and paint. `paint` is the element's stroke attribute up to its closing quote,
// `tail` what follows the width.
void append_outline_runs(SvgBuffer& to, const std::vector<const GraphicPath*>& outlines,
                         const std::vector<double>& widths, std::string_view paint, std::string_view tail) {
    std::vector<StrokeKey> keys;
    keys.reserve(widths.size());
    for (std::size_t i = 0; i < widths.size(); ++i) keys.push_back(outline_key(widths[i], *outlines[i]));
    const KeyRuns runs = key_runs<StrokeKey, StrokeKeyHash>(keys);
    for (std::size_t r = 0; r + 1 < runs.starts.size(); ++r) {
        to.text("<path d=\"");
        for (std::uint32_t k = runs.starts[r]; k < runs.starts[r + 1]; ++k) to.text(outlines[runs.items[k]]->path);
        to.text("\" fill=\"none\" ");
        to.text(paint);
        to.number("\" stroke-width=\"", widths[runs.items[runs.starts[r]]]);
        to.text(tail);
    }
}

// A group's strokes by one width rule: the outlines in runs by width, then
// each filled shape (fill and stroke in the colour) on its own.
template <class Widths>
void append_strokes(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour, Widths widths) {
    std::vector<const GraphicPath*> outlines;
    std::vector<double> outline_widths;
    for (const auto& g : list) {
        if (g.filled) continue;
        outlines.push_back(&g);
        outline_widths.push_back(widths(g).second);
    }
    SvgBuffer to(out);
    const std::string paint = "stroke=\"" + std::string(colour);
    append_outline_runs(to, outlines, outline_widths, paint, "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    for (const auto& g : list)
        if (g.filled) append_filled(to, g, colour, widths(g).first);
}

// (filled, outline) widths: at least 0.1 filled, 0.08 outlined
std::pair<double, double> fab_widths(const GraphicPath& g) { return {std::fmax(g.width, 0.1), std::fmax(g.width, 0.08)}; }

// 0.1 for none, else kept within 0.08 to 0.12, filled or not
std::pair<double, double> silk_widths(const GraphicPath& g) {
    const double w = std::clamp(g.width > 0 ? g.width : 0.1, 0.08, 0.12);
    return {w, w};
}

void append_fab_strokes(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour) {
    append_strokes(out, list, colour, fab_widths);
}

void append_silk_strokes(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour) {
    append_strokes(out, list, colour, silk_widths);
}

// The group key of a copper layer's items: "F" for F.Cu and anything else not
// on the back or inside, "B" for the back, "In2" for In2.Cu.
std::string copper_key(std::string_view layer) {
    if (const int inner = inner_layer_number(layer)) return "In" + std::to_string(inner);
    return layer.starts_with("B.") ? "B" : "F";
}

/* <path d="…" data-net="1" fill="#4b7bd0" fill-opacity="0.35" stroke="none"/>; a fill of a board before
   KiCad 6 is stroked too, as wide as its zone's thinnest copper, the whole at that opacity */
void append_zones(std::string& out, const BoardModel& m, std::string_view key) {
    for (const auto& z : m.zone_fills) {
        if (copper_key(z.layer) != key) continue;
        out += "<path d=\"";
        out += z.path;
        out += '"';
        append_net_attribute(out, z.net);
        const std::string_view colour = copper_layer_colour(z.layer);
        append_raw_attribute(out, "fill", colour);
        if (!(z.stroke > 0)) {
            out += " fill-opacity=\"0.35\" stroke=\"none\"/>";
            continue;
        }
        append_raw_attribute(out, "stroke", colour);
        append_number_attribute(out, "stroke-width", z.stroke);
        out += " stroke-linejoin=\"round\" opacity=\"0.35\"/>";
    }
}

/* <path d="M1.000 2.000L3.000 4.000M…" data-net=… data-layer="F.Cu" fill="none" stroke=… stroke-width=…
   stroke-linecap="round"/>: the tracks and arcs of one net and width on the layer are one path, each a
   piece of its own (tracks before arcs), so a lit net still lights every piece. A big board has tens of
   thousands of tracks, and the browser lays out and paints an element much more slowly than a piece of
   a path. Then the layer's copper texts. */
// Whether an item's layer is `layer`: layer names are a few bytes long, and
// this runs once per track and copper layer, where a call to memcmp costs
// more than the comparison.
bool is_layer(std::string_view item_layer, std::string_view layer) {
    return item_layer.size() == layer.size() && same_bytes(item_layer.data(), layer.data(), layer.size());
}

void append_copper(std::string& out, const BoardModel& m, std::string_view layer) {
    constexpr std::uint32_t kArc = 1u << 31;  // an item that is an arc: its index in track_arcs, marked
    std::vector<std::uint32_t> items;
    std::vector<StrokeKey> keys;
    for (std::uint32_t i = 0; i < m.tracks.size(); ++i) {
        if (!is_layer(m.tracks[i].layer, layer)) continue;
        items.push_back(i);
        keys.push_back(stroke_key(m.tracks[i].width, m.tracks[i].net));
    }
    for (std::uint32_t i = 0; i < m.track_arcs.size(); ++i) {
        if (!is_layer(m.track_arcs[i].layer, layer)) continue;
        items.push_back(i | kArc);
        keys.push_back(stroke_key(m.track_arcs[i].width, m.track_arcs[i].net));
    }
    const KeyRuns runs = key_runs<StrokeKey, StrokeKeyHash>(keys);
    const std::string_view colour = copper_layer_colour(layer);
    SvgBuffer to(out);
    for (std::size_t r = 0; r + 1 < runs.starts.size(); ++r) {
        to.text("<path d=\"");
        for (std::uint32_t k = runs.starts[r]; k < runs.starts[r + 1]; ++k) {
            const std::uint32_t item = items[runs.items[k]];
            if (item & kArc) {
                to.text(m.track_arcs[item & ~kArc].path);
                continue;
            }
            const Track& t = m.tracks[item];
            to.number("M", t.x1);
            to.number(" ", t.y1);
            to.number("L", t.x2);
            to.number(" ", t.y2);
        }
        const StrokeKey& key = keys[runs.items[runs.starts[r]]];
        to.count("\" data-net=\"", key.net);
        to.text("\" data-layer=\"");
        to.text(layer);
        to.text("\" fill=\"none\" stroke=\"");
        to.text(colour);
        to.number("\" stroke-width=\"", std::bit_cast<double>(key.width));
        to.text("\" stroke-linecap=\"round\"/>");
    }
    for (const auto& t : m.copper_texts)
        if (t.layer == layer) to.text(render_copper_text(t, colour));
}

bool is_on(const Pad& p, char side) { return side == 'B' ? p.on_back : p.on_front; }

/* <rect class="lumo-pad" data-net=… data-ref=… data-pad=… data-size="1.000×2.000" … fill="#c83434" x=… [transform=…]/>
   for every pad drawn on the side, bottom up, then their holes, so that no pad covers a hole. A pad
   is its copper element itself, turned by its own transform: one element instead of a group and a
   turning group, since each element costs the browser time to load. A custom pad with primitives
   is a <g class="lumo-pad" …> of its elements. The bodies have no outline, so that the copper is
   exactly as large as KiCad's. */
void append_pads(std::string& out, const BoardModel& m, char side, const DrawingBudget& budget) {
    const std::string_view colour = side == 'B' ? "#3d6fb5" : "#c83434";
    const std::size_t start = out.size();
    SvgBuffer to(out);
    std::string lead;  // the class, identity and fill of a pad
    Pad shaped;        // a padstack's shape on the side drawn
    for_each_pad_bottom_up(m.pads, [&](const Pad& own) {
        if (!is_on(own, side) || budget.passed(out.size() - start)) return;
        const Pad& p = pad_on_layer(own, side == 'B' ? "B.Cu" : "F.Cu", shaped);
        lead.clear();
        {
            SvgBuffer attributes(lead);
            attributes.text(" class=\"lumo-pad\"");
            append_pad_identity(attributes, p, pad_reference(m, own), side);
            attributes.text(" fill=\"");
            attributes.text(colour);
            attributes.text("\"");
        }
        if (pad_is_one_element(p)) {
            append_pad_element(to, p, PadPaint{lead, "", colour});
            return;
        }
        to.text("<g");
        to.text(lead);
        to.text(">");
        append_pad_shape(to, p, PadPaint{"", "", colour});
        to.text("</g>");
    });
    for (const auto& p : m.pads)
        if (is_on(p, side) && pad_has_hole(p))
            append_pad_hole(to, p, "", " fill=\"#161b22\" stroke=\"#555\" stroke-width=\"0.04\" pointer-events=\"none\"");
}

/* <circle class="lumo-via" data-net="3" cx=… cy=… r=… fill="#161b22" stroke="#c08a3e" stroke-width=…/>:
   a via is one element, its hole the fill and its copper ring the stroke (a circle midway between
   the hole's edge and the via's, stroked as wide as the ring), since each element costs the browser
   time to load. A drill wider than the via leaves no ring. */
void append_vias(std::string& out, const BoardModel& m) {
    SvgBuffer to(out);
    for (const auto& v : m.vias) {
        const double hole = std::fmin(v.drill, v.size);
        to.count("<circle class=\"lumo-via\" data-net=\"", v.net);
        to.number("\" cx=\"", v.x);
        to.number("\" cy=\"", v.y);
        to.number("\" r=\"", (v.size + hole) / 4);
        to.number("\" fill=\"#161b22\" stroke=\"#c08a3e\" stroke-width=\"", (v.size - hole) / 2);
        to.text("\"/>");
    }
}

// The strokes, then the texts' plates (a path for each stroke width they
// take in each 20 mm square), then the texts.
void append_silk(std::string& out, const BoardModel& m, char side, std::string_view colour) {
    append_silk_strokes(out, side == 'B' ? m.silk_back : m.silk_front, colour);
    std::vector<const BoardText*> texts;
    std::vector<TextPlate> plates;
    std::vector<StrokeKey> keys;
    for (const auto& text : m.silk_texts) {
        if ((text.side == 'B') != (side == 'B')) continue;
        texts.push_back(&text);
        plates.push_back(text_plate(text));
        keys.push_back(stroke_key(2 * plates.back().radius, 0, cell_of(text.x, text.y, 20)));
    }
    const KeyRuns runs = key_runs<StrokeKey, StrokeKeyHash>(keys);
    for (std::size_t r = 0; r + 1 < runs.starts.size(); ++r) {
        out += "<path d=\"";
        for (std::uint32_t k = runs.starts[r]; k < runs.starts[r + 1]; ++k)
            append_text_plate(out, *texts[runs.items[k]], plates[runs.items[k]]);
        out += "\" fill=\"";
        out += colour;
        out += "\" stroke=\"";
        out += colour;
        out += "\" stroke-width=\"";
        append_fixed3(out, std::bit_cast<double>(keys[runs.items[runs.starts[r]]].width));
        out += "\" stroke-linejoin=\"round\" pointer-events=\"none\"/>";
    }
    for (const auto* text : texts) append_board_text(out, *text);
}

// Footprint and board shapes on outer copper, in the pad colour of their side.
void append_copper_graphics(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour) {
    append_strokes(out, list, colour, [](const GraphicPath& g) {
        const double w = std::fmax(g.width, 0.0);
        return std::pair{w, w};
    });
}

// Courtyards, front then back, in runs by width whatever their fill.
void append_courtyards(std::string& out, const BoardModel& m) {
    std::vector<const GraphicPath*> outlines;
    std::vector<double> widths;
    for (const auto* list : {&m.crtyd_front, &m.crtyd_back}) {
        for (const auto& g : *list) {
            outlines.push_back(&g);
            widths.push_back(std::fmax(g.width, 0.05));
        }
    }
    SvgBuffer to(out);
    append_outline_runs(to, outlines, widths, "stroke=\"#ff26e2", "\" stroke-dasharray=\"0.15 0.1\"/>");
}

// The inner copper layers with something on them, deepest first, so the
// drawing stacks them as the board does beneath both outer sides.
std::vector<int> inner_layers(const BoardModel& m) {
    std::bitset<31> found;  // inner layers are numbered 1 to 30
    const auto note = [&](std::string_view layer) {
        if (const int inner = inner_layer_number(layer)) found.set(static_cast<std::size_t>(inner));
    };
    for (const auto& t : m.tracks) note(t.layer);
    for (const auto& a : m.track_arcs) note(a.layer);
    for (const auto& z : m.zone_fills) note(z.layer);
    for (const auto& t : m.copper_texts) note(t.layer);
    std::vector<int> deepest_first;
    for (int inner = 30; inner >= 1; --inner)
        if (found.test(static_cast<std::size_t>(inner))) deepest_first.push_back(inner);
    return deepest_first;
}

using Writer = std::function<void(std::string&)>;

// Where the groups go: the drain (or the text itself) and the budget counting them.
struct GroupSink {
    const DrawingDrain& drain;
    DrawingBudget& budget;
};

void write_group(std::string& out, std::string_view key, const Writer& write, const GroupSink& sink) {
    if (sink.budget.passed()) return;
    const std::size_t start = out.size();
    open_group(out, key);
    write(out);
    out += "</g>";
    sink.budget.count(out.size() - start);
    if (sink.drain) sink.drain(out);
}

void write_inner_layers(const BoardModel& m, std::string& out, const GroupSink& sink) {
    for (const int inner : inner_layers(m)) {
        const std::string key = "In" + std::to_string(inner);
        const std::string layer = key + ".Cu";
        write_group(out, "zone" + key, [&](std::string& to) { append_zones(to, m, key); }, sink);
        write_group(out, "copper" + key, [&](std::string& to) { append_copper(to, m, layer); }, sink);
    }
}

// The layers from the zones to the outer copper: the tracks, about half the
// drawing of a big board.
void write_copper_layers(const BoardModel& m, std::string& out, const GroupSink& sink) {
    write_inner_layers(m, out, sink);
    const std::pair<std::string_view, Writer> groups[] = {
        {"zoneB", [&](std::string& to) { append_zones(to, m, "B"); }},
        {"zoneF", [&](std::string& to) { append_zones(to, m, "F"); }},
        {"copperB", [&](std::string& to) { append_copper(to, m, "B.Cu"); }},
        {"copperF", [&](std::string& to) { append_copper(to, m, "F.Cu"); }},
    };
    for (const auto& [key, write] : groups) write_group(out, key, write, sink);
}

// The layers above the copper: fabrication, pads, vias, silkscreen, courtyards, edge.
void write_upper_layers(const BoardModel& m, std::string& out, const GroupSink& sink) {
    const DrawingBudget& budget = sink.budget;
    const std::pair<std::string_view, Writer> groups[] = {
        {"fabB", [&](std::string& to) { append_fab_strokes(to, m.fab_back, "#565d66"); }},
        {"fabF", [&](std::string& to) { append_fab_strokes(to, m.fab_front, "#6e7681"); }},
        {"padB", [&](std::string& to) { append_copper_graphics(to, m.copper_back, "#3d6fb5"); append_pads(to, m, 'B', budget); }},
        {"padF", [&](std::string& to) { append_copper_graphics(to, m.copper_front, "#c83434"); append_pads(to, m, 'F', budget); }},
        {"via", [&](std::string& to) { append_vias(to, m); }},
        {"silkB", [&](std::string& to) { append_silk(to, m, 'B', "#c8ccd2"); }},
        {"silkF", [&](std::string& to) { append_silk(to, m, 'F', "#ffffff"); }},
        {"crtyd", [&](std::string& to) { append_courtyards(to, m); }},
        {"edge", [&](std::string& to) { append_fab_strokes(to, m.edge, "#f2d060"); }},
    };
    for (const auto& [key, write] : groups) write_group(out, key, write, sink);
}

}  // namespace

void write_self_layers(const BoardModel& m, std::string& out, bool parallel, const DrawingDrain& drain,
                       DrawingBudget* budget) {
    DrawingBudget unbounded;
    const GroupSink sink{drain, budget ? *budget : unbounded};
    if (!parallel) {
        write_copper_layers(m, out, sink);
        write_upper_layers(m, out, sink);
        return;
    }
    // The upper layers are written on a second thread into a text of their
    // own, which then follows the copper.
    const std::size_t room = out.capacity() / 2;  // read here: `out` grows meanwhile
    auto upper = run_beside(true, [&m, room, &sink] {
        std::string text;
        reserve_huge(text, room);
        write_upper_layers(m, text, {{}, sink.budget});
        return text;
    });
    write_copper_layers(m, out, sink);
    std::string text = upper.get();
    if (drain) drain(text);
    else out += text;
}

}  // namespace lumo
