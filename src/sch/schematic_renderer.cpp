#include "sch/schematic_renderer.h"

#include "common/geometry.h"
#include "common/svg_attributes.h"
#include "common/metadata_json.h"

namespace lumo {
namespace {

struct Frame {
    double x, y, w, h;
};

Frame compute_frame(const SchematicModel& model) {
    Box box;
    for (const Wire& w : model.wires) {
        box.add({w.x1, w.y1});
        box.add({w.x2, w.y2});
    }
    for (const PlacedSymbol& s : model.placed) {
        if (s.is_power) continue;
        box.add({s.bbox[0], s.bbox[1]});
        box.add({s.bbox[2], s.bbox[3]});
    }
    if (box.min_x == Box::kInf) {
        box.add({0, 0});
        box.add({100, 100});
    }
    const double x = box.min_x - 5, y = box.min_y - 5;
    return {x, y, (box.max_x + 5) - x, (box.max_y + 5) - y};
}

void append_line(std::string& out, double x1, double y1, double x2, double y2) {
    out += "<line";
    append_number_attribute(out, "x1", x1);
    append_number_attribute(out, "y1", y1);
    append_number_attribute(out, "x2", x2);
    append_number_attribute(out, "y2", y2);
}

void append_shape(std::string& out, const SymbolShape& shape) {
    switch (shape.kind) {
        case SymbolShape::Kind::pin:
            append_line(out, shape.points[0].x, shape.points[0].y, shape.points[1].x, shape.points[1].y);
            out += " stroke=\"#7fd9b0\" stroke-width=\"0.15\"/>";
            break;
        case SymbolShape::Kind::circle:
            out += "<circle";
            append_number_attribute(out, "cx", shape.points[0].x);
            append_number_attribute(out, "cy", shape.points[0].y);
            append_number_attribute(out, "r", shape.radius);
            out += " fill=\"none\" stroke=\"#d7c690\" stroke-width=\"0.15\"/>";
            break;
        case SymbolShape::Kind::polyline: {
            out += "<path d=\"";
            append_polyline_path(out, shape.points, false);
            out += "\" fill=\"none\" stroke=\"#d7c690\" stroke-width=\"0.15\"/>";
            break;
        }
    }
}

void append_text(std::string& out, double x, double y, const char* size, const char* colour, const std::string& text) {
    out += "<text";
    append_number_attribute(out, "x", x);
    append_number_attribute(out, "y", y);
    out += " font-size=\"";
    out += size;
    out += "\" fill=\"";
    out += colour;
    out += "\">";
    append_xml_escaped(out, text);
    out += "</text>";
}

/* <g data-ref="R1">shapes<text …>R1</text><text …>10k</text></g> */
void append_symbol(std::string& out, const PlacedSymbol& s) {
    out += "<g data-ref=\"";
    append_xml_escaped(out, s.reference);
    out += "\">";
    for (const SymbolShape& shape : s.shapes) append_shape(out, shape);
    if (!s.is_power && !s.reference.empty()) {
        append_text(out, s.bbox[2] + 0.4, s.bbox[1] + 1.2, "1.3", "#f2d060", s.reference);
        if (!s.value.empty()) append_text(out, s.bbox[2] + 0.4, s.bbox[1] + 2.7, "1.1", "#9fb0a8", s.value);
    }
    out += "</g>";
}

void append_hotspot(std::string& out, const PlacedSymbol& s) {
    out += "<rect class=\"lumo-hotspot\"";
    append_number_attribute(out, "x", s.bbox[0] - 0.6);
    append_number_attribute(out, "y", s.bbox[1] - 0.6);
    append_number_attribute(out, "width", (s.bbox[2] - s.bbox[0]) + 1.2);
    append_number_attribute(out, "height", (s.bbox[3] - s.bbox[1]) + 1.2);
    append_text_attribute(out, "data-ref", s.reference);
    out += " fill=\"transparent\"/>";
}

}  // namespace

RenderedSchematic render_schematic(const SchematicModel& model) {
    const Frame f = compute_frame(model);
    RenderedSchematic result;
    std::string& out = result.svg;
    open_drawing(out, f.x, f.y, f.w, f.h, true);
    out += " fill=\"#0c130f\"/><g class=\"lumo-layer-copper\">";
    for (const Wire& w : model.wires) {
        append_line(out, w.x1, w.y1, w.x2, w.y2);
        out += " data-net=\"";
        append_uint(out, w.net);
        out += "\" stroke=\"#4f8f6f\" stroke-width=\"0.18\" stroke-linecap=\"round\"/>";
    }
    out += "</g><g class=\"lumo-layer-via\">";
    for (const Junction& j : model.junctions) {
        out += "<circle";
        append_number_attribute(out, "cx", j.x);
        append_number_attribute(out, "cy", j.y);
        out += " r=\"0.4\" fill=\"#7fd9b0\"/>";
    }
    out += "</g><g class=\"lumo-layer-pad\">";
    for (const PlacedSymbol& s : model.placed) append_symbol(out, s);
    out += "</g><g class=\"lumo-layer-hotspot\">";
    for (const PlacedSymbol& s : model.placed)
        if (!s.is_power) append_hotspot(out, s);
    out += "</g></svg>";

    SchematicMeta& meta = result.meta;
    meta.width_mm = f.w;
    meta.height_mm = f.h;
    meta.view_box = {f.x, f.y, f.w, f.h};
    for (const auto& [id, name] : model.net_names) meta.net_names.emplace(std::to_string(id), name);
    for (const PlacedSymbol& s : model.placed)
        if (!s.is_power)
            meta.components.push_back({s.reference, s.value, s.footprint, s.mpn, s.lcsc, s.x, s.y, s.bbox, s.pin_count});
    meta.track_count = model.wires.size();
    meta.via_count = model.junctions.size();
    return result;
}

std::string meta_to_json(const SchematicMeta& meta, JsonStyle style) {
    return metadata_json(meta, style, [](JsonWriter& w, const SchematicComponent& c) {
        w.begin_object();
        write_text_members(w, {{"reference", &c.reference}, {"value", &c.value}, {"footprint", &c.footprint},
                               {"mpn", &c.mpn}, {"lcsc", &c.lcsc}});
        write_component_place(w, c.x, c.y, c.bbox, "pin_count", c.pin_count);
    });
}

}  // namespace lumo
