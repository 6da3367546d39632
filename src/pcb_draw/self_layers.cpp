#include "pcb_draw/self_layers.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <string_view>

#include "common/beside.h"
#include "common/copper_colour.h"
#include "common/huge_pages.h"
#include "common/svg_attributes.h"
#include "common/svg_buffer.h"
#include "pcb_draw/board_text.h"
#include "pcb_draw/pad_geometry.h"

namespace lumo {
namespace {

void open_group(std::string& out, std::string_view key) {
    out += "<g class=\"lumo-layer-";
    out += key;
    out += "\">";
}

// Filled: fill and stroke in the colour. Outline: no fill, round caps and
// joins. The caller decides the width written for each case.
void append_stroke(SvgBuffer& to, const GraphicPath& g, std::string_view colour, double filled_width,
                   double outline_width) {
    to.text("<path d=\"");
    to.text(g.path);
    if (g.filled) {
        to.text("\" fill=\"");
        to.text(colour);
        to.text("\" stroke=\"");
        to.text(colour);
        to.number("\" stroke-width=\"", filled_width);
        to.text("\"/>");
    } else {
        to.text("\" fill=\"none\" stroke=\"");
        to.text(colour);
        to.number("\" stroke-width=\"", outline_width);
        to.text("\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    }
}

void append_fab_strokes(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour) {
    SvgBuffer to(out);
    for (const auto& g : list) append_stroke(to, g, colour, std::fmax(g.width, 0.1), std::fmax(g.width, 0.08));
}

void append_silk_strokes(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour) {
    SvgBuffer to(out);
    for (const auto& g : list) {
        const double w = std::clamp(g.width > 0 ? g.width : 0.1, 0.08, 0.12);
        append_stroke(to, g, colour, w, w);
    }
}

// The group key of a copper layer's items: "F" for F.Cu and anything else not
// on the back or inside, "B" for the back, "In2" for In2.Cu.
std::string copper_key(std::string_view layer) {
    if (const int inner = inner_layer_number(layer)) return "In" + std::to_string(inner);
    return layer.starts_with("B.") ? "B" : "F";
}

/* <path d="…" data-net="1" fill="#4b7bd0" fill-opacity="0.35" stroke="none"/> */
void append_zones(std::string& out, const BoardModel& m, std::string_view key) {
    for (const auto& z : m.zone_fills) {
        if (copper_key(z.layer) != key) continue;
        out += "<path d=\"";
        out += z.path;
        out += '"';
        append_net_attribute(out, z.net);
        append_raw_attribute(out, "fill", copper_layer_colour(z.layer));
        out += " fill-opacity=\"0.35\" stroke=\"none\"/>";
    }
}

/* <line x1=… stroke-width=… data-net=… data-layer="F.Cu" stroke=… stroke-linecap="round"/>, then arcs.
   A big board has tens of thousands, written through one buffer. */
void append_copper(std::string& out, const BoardModel& m, std::string_view layer) {
    const std::string_view colour = copper_layer_colour(layer);
    SvgBuffer to(out);
    for (const auto& t : m.tracks) {
        if (t.layer != layer) continue;
        to.number("<line x1=\"", t.x1);
        to.number("\" y1=\"", t.y1);
        to.number("\" x2=\"", t.x2);
        to.number("\" y2=\"", t.y2);
        to.number("\" stroke-width=\"", t.width);
        to.count("\" data-net=\"", t.net);
        to.text("\" data-layer=\"");
        to.text(t.layer);
        to.text("\" stroke=\"");
        to.text(colour);
        to.text("\" stroke-linecap=\"round\"/>");
    }
    for (const auto& a : m.track_arcs) {
        if (a.layer != layer) continue;
        to.text("<path d=\"");
        to.text(a.path);
        to.count("\" data-net=\"", a.net);
        to.text("\" data-layer=\"");
        to.text(a.layer);
        to.text("\" fill=\"none\" stroke=\"");
        to.text(colour);
        to.number("\" stroke-width=\"", a.width);
        to.text("\" stroke-linecap=\"round\"/>");
    }
    for (const auto& t : m.copper_texts)
        if (t.layer == layer) to.text(render_copper_text(t, colour));
}

bool is_on(const Pad& p, char side) { return side == 'B' ? p.on_back : p.on_front; }

/* <g class="lumo-pad" data-net=… data-ref=… data-pad=… data-size="1.000×2.000" … fill="#c83434">body</g>
   for every pad drawn on the side, bottom up, then their holes, so that no pad covers a hole. The
   bodies have no outline, so that the copper is exactly as large as KiCad's. */
void append_pads(std::string& out, const BoardModel& m, char side) {
    const std::string_view colour = side == 'B' ? "#3d6fb5" : "#c83434";
    SvgBuffer to(out);
    for_each_pad_bottom_up(m.pads, [&](const Pad& p) {
        if (!is_on(p, side)) return;
        to.text("<g class=\"lumo-pad\"");
        append_pad_identity(to, p, side);
        to.text(" fill=\"");
        to.text(colour);
        to.text("\">");
        append_pad_shape(to, p, PadPaint{"", "", colour});
        to.text("</g>");
    });
    for (const auto& p : m.pads)
        if (is_on(p, side) && pad_has_hole(p))
            append_pad_hole(to, p, "", " fill=\"#161b22\" stroke=\"#555\" stroke-width=\"0.04\" pointer-events=\"none\"");
}

/* <g class="lumo-via" data-net="3"><circle … fill="#c08a3e"/><circle … stroke-width="0.03"/></g> */
void append_vias(std::string& out, const BoardModel& m) {
    SvgBuffer to(out);
    for (const auto& v : m.vias) {
        to.count("<g class=\"lumo-via\" data-net=\"", v.net);
        to.number("\"><circle cx=\"", v.x);
        to.number("\" cy=\"", v.y);
        to.number("\" r=\"", v.size / 2);
        to.number("\" fill=\"#c08a3e\"/><circle cx=\"", v.x);
        to.number("\" cy=\"", v.y);
        to.number("\" r=\"", v.drill / 2);
        to.text("\" fill=\"#161b22\" stroke=\"#555\" stroke-width=\"0.03\"/></g>");
    }
}

void append_silk(std::string& out, const BoardModel& m, char side, std::string_view colour) {
    append_silk_strokes(out, side == 'B' ? m.silk_back : m.silk_front, colour);
    for (const auto& text : m.silk_texts)  // texts paint above the strokes
        if ((text.side == 'B') == (side == 'B')) append_board_text(out, text);
}

// Footprint and board shapes on outer copper, in the pad colour of their side.
void append_copper_graphics(std::string& out, const std::vector<GraphicPath>& list, std::string_view colour) {
    SvgBuffer to(out);
    for (const auto& g : list) append_stroke(to, g, colour, std::fmax(g.width, 0.0), std::fmax(g.width, 0.0));
}

void append_courtyards(std::string& out, const BoardModel& m) {
    SvgBuffer to(out);
    for (const auto* list : {&m.crtyd_front, &m.crtyd_back}) {
        for (const auto& g : *list) {
            to.text("<path d=\"");
            to.text(g.path);
            to.number("\" fill=\"none\" stroke=\"#ff26e2\" stroke-width=\"", std::fmax(g.width, 0.05));
            to.text("\" stroke-dasharray=\"0.15 0.1\"/>");
        }
    }
}

// The inner copper layers with something on them, deepest first, so the
// drawing stacks them as the board does beneath both outer sides.
std::vector<int> inner_layers(const BoardModel& m) {
    std::set<int, std::greater<int>> found;
    const auto note = [&](std::string_view layer) {
        if (const int inner = inner_layer_number(layer)) found.insert(inner);
    };
    for (const auto& t : m.tracks) note(t.layer);
    for (const auto& a : m.track_arcs) note(a.layer);
    for (const auto& z : m.zone_fills) note(z.layer);
    for (const auto& t : m.copper_texts) note(t.layer);
    return {found.begin(), found.end()};
}

using Writer = std::function<void(std::string&)>;

void write_group(std::string& out, std::string_view key, const Writer& write, const DrawingDrain& drain) {
    open_group(out, key);
    write(out);
    out += "</g>";
    if (drain) drain(out);
}

void write_inner_layers(const BoardModel& m, std::string& out, const DrawingDrain& drain) {
    for (const int inner : inner_layers(m)) {
        const std::string key = "In" + std::to_string(inner);
        const std::string layer = key + ".Cu";
        write_group(out, "zone" + key, [&](std::string& to) { append_zones(to, m, key); }, drain);
        write_group(out, "copper" + key, [&](std::string& to) { append_copper(to, m, layer); }, drain);
    }
}

// The layers from the zones to the outer copper: the tracks, about half the
// drawing of a big board.
void write_copper_layers(const BoardModel& m, std::string& out, const DrawingDrain& drain) {
    write_inner_layers(m, out, drain);
    const std::pair<std::string_view, Writer> groups[] = {
        {"zoneB", [&](std::string& to) { append_zones(to, m, "B"); }},
        {"zoneF", [&](std::string& to) { append_zones(to, m, "F"); }},
        {"copperB", [&](std::string& to) { append_copper(to, m, "B.Cu"); }},
        {"copperF", [&](std::string& to) { append_copper(to, m, "F.Cu"); }},
    };
    for (const auto& [key, write] : groups) write_group(out, key, write, drain);
}

// The layers above the copper: fabrication, pads, vias, silkscreen, courtyards, edge.
void write_upper_layers(const BoardModel& m, std::string& out, const DrawingDrain& drain) {
    const std::pair<std::string_view, Writer> groups[] = {
        {"fabB", [&](std::string& to) { append_fab_strokes(to, m.fab_back, "#565d66"); }},
        {"fabF", [&](std::string& to) { append_fab_strokes(to, m.fab_front, "#6e7681"); }},
        {"padB", [&](std::string& to) { append_copper_graphics(to, m.copper_back, "#3d6fb5"); append_pads(to, m, 'B'); }},
        {"padF", [&](std::string& to) { append_copper_graphics(to, m.copper_front, "#c83434"); append_pads(to, m, 'F'); }},
        {"via", [&](std::string& to) { append_vias(to, m); }},
        {"silkB", [&](std::string& to) { append_silk(to, m, 'B', "#c8ccd2"); }},
        {"silkF", [&](std::string& to) { append_silk(to, m, 'F', "#ffffff"); }},
        {"crtyd", [&](std::string& to) { append_courtyards(to, m); }},
        {"edge", [&](std::string& to) { append_fab_strokes(to, m.edge, "#f2d060"); }},
    };
    for (const auto& [key, write] : groups) write_group(out, key, write, drain);
}

}  // namespace

void write_self_layers(const BoardModel& m, std::string& out, bool parallel, const DrawingDrain& drain) {
    if (!parallel) {
        write_copper_layers(m, out, drain);
        write_upper_layers(m, out, drain);
        return;
    }
    // The upper layers are written on a second thread into a text of their
    // own, which then follows the copper.
    const std::size_t room = out.capacity() / 2;  // read here: `out` grows meanwhile
    auto upper = run_beside(true, [&m, room] {
        std::string text;
        reserve_huge(text, room);
        write_upper_layers(m, text, {});
        return text;
    });
    write_copper_layers(m, out, drain);
    std::string text = upper.get();
    if (drain) drain(text);
    else out += text;
}

}  // namespace lumo
