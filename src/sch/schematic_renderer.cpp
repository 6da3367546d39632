/*
 * Draws a design as one SVG and collects its metadata, which a second entry point writes as JSON.
 * render_schematic resolves the nets, then measures and places every sheet before it writes any,
 * because the opening of the drawing needs the total extent. The sheets are then appended to one
 * string, and the metadata is filled from the same design and netlist. Lists are matched by index
 * throughout: net ids, references, frames and shifts must keep the order of the sheets and items
 * they belong to.
 */
#include "sch/schematic_renderer.h"

#include "common/geometry.h"
#include "common/metadata_json.h"
#include "common/svg_attributes.h"
#include "sch/label_drawing.h"
#include "sch/netlist.h"
#include "sch/schematic_colours.h"
#include "sch/symbol_drawing.h"
#include "sch/svg_text.h"

namespace lumo {
namespace {

constexpr double kMargin = 5;      // around a sheet's items when it has no page size
constexpr double kSheetGap = 20;   // between sheets side by side

struct Frame {
    double x = 0, y = 0, w = 0, h = 0;
};

// The items' extent with a margin, widened to the page when the file has one;
// an empty sheet without a page is 100 mm square.
Frame sheet_frame(const SchematicModel& m) {
    // Labels, texts and graphics count by their points alone, so neither the length of a text nor
    // the radius of a circle widens the frame.
    Box box;
    for (const auto* lines : {&m.wires, &m.buses})
        for (const Wire& w : *lines) box.add({w.x1, w.y1}), box.add({w.x2, w.y2});
    for (const PlacedSymbol& s : m.placed) box.add({s.bbox[0], s.bbox[1]}, {s.bbox[2], s.bbox[3]});
    for (const NetLabel& l : m.labels) box.add({l.x, l.y});
    for (const PlacedText& t : m.texts) box.add(t.at);
    for (const SymbolShape& g : m.graphics)
        for (Point p : g.points) box.add(p);
    for (const SheetBox& s : m.sheets) box.add(s.at, {s.at.x + s.size.x, s.at.y + s.size.y});
    // The margin below still applies to this fallback: without a page the frame becomes x -5, y
    // -5, w 110, h 110.
    if (box.empty()) box.add({0, 0}, {100, 100});
    // Both corners are worked out before the box grows, so each side moves out by kMargin once.
    box.add({box.min_x - kMargin, box.min_y - kMargin}, {box.max_x + kMargin, box.max_y + kMargin});
    // The page joins after the margin and gets none of its own: an A4 page whose items lie more
    // than 5 mm inside it gives exactly 0, 0, 297, 210.
    if (m.paper) box.add({0, 0}, *m.paper);
    return {box.min_x, box.min_y, box.max_x - box.min_x, box.max_y - box.min_y};
}

// A round-capped line; `net` 0 carries no net id.
void append_segment(std::string& out, Point a, Point b, const char* colour, double width, std::uint64_t net = 0) {
    out += "<line";
    append_number_attribute(out, "x1", a.x);
    append_number_attribute(out, "y1", a.y);
    append_number_attribute(out, "x2", b.x);
    append_number_attribute(out, "y2", b.y);
    if (net != 0) {
        out += " data-net=\"";
        append_uint(out, net);
        out += '"';
    }
    out += " stroke=\"";
    out += colour;
    out += '"';
    append_number_attribute(out, "stroke-width", width);
    out += " stroke-linecap=\"round\"/>";
}

// Reads nets.wires at the index of each wire without a check, so that list must be at least as
// long as the model's wires.
void append_wires(std::string& out, const SchematicModel& m, const SheetNets& nets) {
    out += "<g class=\"lumo-layer-copper\">";
    for (std::size_t i = 0; i < m.wires.size(); ++i) {
        const Wire& w = m.wires[i];
        append_segment(out, {w.x1, w.y1}, {w.x2, w.y2}, kWireColour, kWireWidth, nets.wires[i]);
    }
    out += "</g>";
}

// Buses and their entries go out without a net id, as the netlist holds ids for wires, labels and
// pins but none for these.
void append_buses(std::string& out, const SchematicModel& m) {
    out += "<g class=\"lumo-layer-bus\">";
    for (const Wire& w : m.buses) append_segment(out, {w.x1, w.y1}, {w.x2, w.y2}, kBusColour, kBusWidth);
    for (const BusEntry& e : m.bus_entries) append_segment(out, e.from, e.to, kWireColour, kWireWidth);
    out += "</g>";
}

void append_junctions(std::string& out, const SchematicModel& m) {
    out += "<g class=\"lumo-layer-via\">";
    for (const Junction& j : m.junctions) {
        out += "<circle";
        append_number_attribute(out, "cx", j.x);
        append_number_attribute(out, "cy", j.y);
        // The circle wants a radius, so the diameter is halved: a junction with diameter 0 gets
        // 0.9144 / 2 = 0.4572.
        append_number_attribute(out, "r", (j.diameter > 0 ? j.diameter : kJunctionDiameter) / 2);
        out += " fill=\"";
        out += kJunctionColour;
        out += "\"/>";
    }
    out += "</g>";
}

// Lays an invisible rectangle over a symbol, 0.6 mm larger on each side, hence 1.2 on width and
// height: a box from x 10 to 14 gives x 9.4 and width 5.2. The fill is transparent rather than
// none because SVG by default lets a shape with no fill miss pointer events in its interior.
void append_hotspot(std::string& out, const PlacedSymbol& s, const std::string& reference) {
    out += "<rect class=\"lumo-hotspot\"";
    append_number_attribute(out, "x", s.bbox[0] - 0.6);
    append_number_attribute(out, "y", s.bbox[1] - 0.6);
    append_number_attribute(out, "width", (s.bbox[2] - s.bbox[0]) + 1.2);
    append_number_attribute(out, "height", (s.bbox[3] - s.bbox[1]) + 1.2);
    append_text_attribute(out, "data-ref", reference);
    out += " fill=\"transparent\"/>";
}

// The sheet's items, in its own coordinates, in groups drawn bottom to top.
void append_sheet_items(std::string& out, const SchematicDesign& design, std::size_t index, const SheetNets& nets) {
    const SchematicSheet& sheet = design.sheets[index];
    // The model is dereferenced unchecked, so a sheet whose file is missing must still carry one,
    // if only an empty one.
    const SchematicModel& m = *sheet.model;
    append_wires(out, m, nets);
    append_buses(out, m);
    append_junctions(out, m);
    out += "<g class=\"lumo-layer-pad\">";
    // References come from the sheet, not from the symbol, because one file may serve several
    // sheets and carry a different reference in each.
    for (std::size_t i = 0; i < m.placed.size(); ++i) append_symbol(out, m.placed[i], sheet.references[i], nets.pins[i]);
    out += "</g><g class=\"lumo-layer-label\">";
    for (std::size_t i = 0; i < m.labels.size(); ++i) append_label(out, m.labels[i], nets.labels[i]);
    for (Point p : m.no_connects) append_no_connect(out, p);
    out += "</g><g class=\"lumo-layer-text\">";
    for (const SymbolShape& g : m.graphics) append_shape(out, g, kNoteColour);
    for (const PlacedText& t : m.texts) append_note(out, t);
    for (const TextBox& t : m.text_boxes) append_text_box(out, t);
    out += "</g><g class=\"lumo-layer-sheet\">";
    for (std::size_t b = 0; b < m.sheets.size(); ++b) {
        // The path of the sheet behind the box is built as parent path, name, slash: "/" and
        // "Power" give "/Power/".
        std::string path = sheet.path + m.sheets[b].name + "/";
        append_sheet_box(out, m.sheets[b], path, nets.sheet_pins[b]);
    }
    out += "</g><g class=\"lumo-layer-hotspot\">";
    // Hotspots come last so that they lie above the other items and receive the pointer first.
    // Power symbols get none, just as fill_meta lists no component for them.
    for (std::size_t i = 0; i < m.placed.size(); ++i)
        if (!m.placed[i].is_power) append_hotspot(out, m.placed[i], sheet.references[i]);
    out += "</g>";
}

// <g class="lumo-sheet" data-sheet="0" data-sheet-path="/" transform="translate(…)">page, items</g>
void append_sheet(std::string& out, const SchematicDesign& design, std::size_t index, const SheetNets& nets,
                  const Frame& frame, Point shift) {
    const SchematicSheet& sheet = design.sheets[index];
    out += "<g class=\"lumo-sheet\" data-sheet=\"";
    append_uint(out, index);
    out += '"';
    append_text_attribute(out, "data-sheet-path", sheet.path);
    // The first sheet has shift 0, 0 and so carries no transform; its items keep the file's
    // coordinates in the document.
    if (shift.x != 0 || shift.y != 0) {
        out += " transform=\"translate(";
        append_point(out, shift.x, shift.y);
        out += ")\"";
    }
    out += '>';
    // The page starts at the sheet's own origin, not at the frame's corner, which can lie further
    // out when items stand beyond the page.
    if (sheet.model->paper) {
        out += "<rect class=\"lumo-sheet-page\" x=\"0.000\" y=\"0.000\"";
        append_number_attribute(out, "width", sheet.model->paper->x);
        append_number_attribute(out, "height", sheet.model->paper->y);
        out += " fill=\"none\" stroke=\"";
        out += kPageColour;
        out += "\" stroke-width=\"0.3\"/>";
    }
    // The notice goes to the middle of the frame, in sheet coordinates, since the group's
    // transform already moves it.
    if (sheet.missing)
        append_text(out, "sheet file not found: " + sheet.file, {frame.x + frame.w / 2, frame.y + frame.h / 2},
                    {.size = 3, .colour = kNoteColour, .css_class = "lumo-sheet-missing"});
    append_sheet_items(out, design, index, nets);
    out += "</g>";
}

// Pairs each pin with the net id at the same index, so `nets` must be the list resolved for this
// very symbol.
std::vector<SchematicPinMeta> pins_meta(const PlacedSymbol& s, const std::vector<std::uint64_t>& nets) {
    std::vector<SchematicPinMeta> pins;
    for (std::size_t i = 0; i < s.pins.size(); ++i) pins.push_back({s.pins[i].number, s.pins[i].name, nets[i]});
    return pins;
}

// Copies the record's contents out of the design and the netlist, sheet by sheet and then net by
// net. A component keeps the index of its sheet, so meta.sheets must hold the sheets in the
// design's order; render_schematic fills that list beforehand.
void fill_meta(SchematicMeta& meta, const SchematicDesign& design, const Netlist& netlist) {
    for (std::size_t s = 0; s < design.sheets.size(); ++s) {
        const SchematicSheet& sheet = design.sheets[s];
        const SchematicModel& m = *sheet.model;
        for (std::size_t i = 0; i < m.placed.size(); ++i) {
            const PlacedSymbol& p = m.placed[i];
            if (p.is_power) continue;
            meta.components.push_back({sheet.references[i], p.value, p.footprint, p.mpn, p.lcsc, p.x, p.y, p.bbox,
                                       p.pin_count, p.unit, s, pins_meta(p, netlist.sheets[s].pins[i])});
        }
        // Wires and junctions take the board record's track and via counts; buses and bus entries
        // are not counted.
        meta.track_count += m.wires.size();
        meta.via_count += m.junctions.size();
    }
    for (const SchematicNet& net : netlist.nets) {
        // The keys are decimal text, so the map sorts them as strings: "10" comes before "2". An
        // unnamed net is left out here but still gets its entry in meta.nets.
        if (!net.name.empty()) meta.net_names.emplace(std::to_string(net.id), net.name);
        SchematicNetMeta& entry = meta.nets.emplace_back(SchematicNetMeta{net.id, net.name, {}, {}});
        for (int s : net.sheets) entry.sheets.push_back(static_cast<std::size_t>(s));
        for (const NetPin& pin : net.pins) entry.pins.emplace_back(pin.reference, pin.number);
    }
}

}  // namespace

RenderedSchematic render_schematic(const SchematicDesign& design) {
    const Netlist netlist = resolve_nets(design);
    RenderedSchematic result;
    SchematicMeta& meta = result.meta;
    // Sheets side by side, tops in line, the first where its own coordinates put it.
    std::vector<Frame> frames;
    std::vector<Point> shifts;
    Box all;
    for (const SchematicSheet& sheet : design.sheets) {
        const Frame f = sheet_frame(*sheet.model);
        // The shift moves the left edge of the frame to 20 mm past everything placed so far, and
        // its top to the first sheet's top. Two A4 frames at 0, 0 give the second a shift of 297 +
        // 20 - 0 = 317; were its frame to start at x -5, the shift would be 322 and the edge would
        // still land on 317. This must run before the push_back below, as an empty list marks the
        // first sheet.
        const Point shift = frames.empty() ? Point{0, 0}
                                           : Point{all.max_x + kSheetGap - f.x, frames.front().y + shifts.front().y - f.y};
        frames.push_back(f);
        shifts.push_back(shift);
        all.add({f.x + shift.x, f.y + shift.y}, {f.x + shift.x + f.w, f.y + shift.y + f.h});
        // The view box is stored with the shift applied, in document coordinates, while component
        // positions and boxes stay in those of their sheet.
        meta.sheets.push_back({sheet.path, sheet.name, sheet.file, sheet.parent, sheet.missing,
                               {f.x + shift.x, f.y + shift.y, f.w, f.h}});
    }
    const Frame f{all.min_x, all.min_y, all.max_x - all.min_x, all.max_y - all.min_y};
    std::string& out = result.svg;
    // open_drawing leaves an element unfinished; the fill and the closing "/>" that follow
    // complete it, so nothing may be written in between.
    open_drawing(out, f.x, f.y, f.w, f.h, true);
    out += " fill=\"";
    out += kBackground;
    out += "\"/>";
    for (std::size_t s = 0; s < design.sheets.size(); ++s) append_sheet(out, design, s, netlist.sheets[s], frames[s], shifts[s]);
    out += "</svg>";
    meta.width_mm = f.w;
    meta.height_mm = f.h;
    meta.view_box = {f.x, f.y, f.w, f.h};
    fill_meta(meta, design, netlist);
    return result;
}

namespace {

// Writes one component; c.sheet must be a valid index into `sheets`, because the JSON names the
// sheet by its path instead of its number.
void write_component(JsonWriter& w, const SchematicComponent& c, const std::vector<SchematicSheetMeta>& sheets) {
    w.begin_object();
    write_text_members(w, {{"reference", &c.reference}, {"value", &c.value}, {"footprint", &c.footprint},
                           {"mpn", &c.mpn}, {"lcsc", &c.lcsc}});
    write_component_place(w, c.x, c.y, c.bbox, "pin_count", c.pin_count, false);
    w.key("unit");
    // A negative unit is raised to 0 first; converted directly, -1 would become
    // 18446744073709551615.
    w.unsigned_number(static_cast<std::uint64_t>(std::max(c.unit, 0)));
    w.key("sheet");
    w.string(sheets[c.sheet].path);
    w.key("pins");
    w.begin_array();
    for (const SchematicPinMeta& pin : c.pins) {
        w.begin_object();
        write_text_members(w, {{"number", &pin.number}, {"name", &pin.name}});
        w.key("net");
        w.unsigned_number(pin.net);
        w.end_object();
    }
    w.end_array();
    w.end_object();
}

// Writes the two lists that follow the board's layout. Nets refer to sheets by path, looked up
// through the indices in n.sheets, so both lists must come from the same record.
void write_sheets_and_nets(JsonWriter& w, const SchematicMeta& meta) {
    w.key("sheets");
    w.begin_array();
    for (const SchematicSheetMeta& s : meta.sheets) {
        w.begin_object();
        write_text_members(w, {{"path", &s.path}, {"name", &s.name}, {"file", &s.file}});
        w.key("parent");
        // Written as a signed number because the field can be -1, its default.
        w.integer(s.parent);
        w.key("missing");
        w.boolean(s.missing);
        w.key("view_box");
        w.numbers(s.view_box);
        w.end_object();
    }
    w.end_array();
    w.key("nets");
    w.begin_array();
    for (const SchematicNetMeta& n : meta.nets) {
        w.begin_object();
        w.key("id");
        w.unsigned_number(n.id);
        w.key("name");
        w.string(n.name);
        w.key("sheets");
        w.begin_array();
        for (std::size_t s : n.sheets) w.string(meta.sheets[s].path);
        w.end_array();
        w.key("pins");
        w.begin_array();
        for (const auto& [reference, number] : n.pins) {
            w.begin_object();
            write_text_members(w, {{"ref", &reference}, {"pin", &number}});
            w.end_object();
        }
        w.end_array();
        w.end_object();
    }
    w.end_array();
}

}  // namespace

// metadata_json takes the parts special to schematics as two callbacks. The first captures the
// sheets because a component alone knows only an index; both hold references to `meta`, which
// outlives the call.
std::string meta_to_json(const SchematicMeta& meta, JsonStyle style) {
    return metadata_json(
        meta, style, [&meta](JsonWriter& w, const SchematicComponent& c) { write_component(w, c, meta.sheets); },
        [&meta](JsonWriter& w) { write_sheets_and_nets(w, meta); });
}

}  // namespace lumo
