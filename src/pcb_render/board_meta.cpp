/*
 * Gathers a board's key figures into a BoardMeta and writes them out as one JSON object.
 * build_board_meta takes the size from the frame and the nets, components and counts from the
 * model; meta_to_json needs only its result. A single JsonWriter is handed through the helpers and
 * holds the output so far, so each key must be followed at once by its value and each begin by its
 * matching end.
 */
#include "pcb_render/board_meta.h"

namespace lumo {
namespace {

void write_numbers(JsonWriter& w, const std::array<double, 4>& numbers) {
    w.begin_array();
    for (double n : numbers) w.number(n);
    w.end_array();
}

void write_component(JsonWriter& w, const Component& c) {
    w.begin_object();
    // Pairs each key with a pointer, so the strings are not copied just to be written in a loop.
    const std::pair<const char*, const std::string*> strings[] = {
        {"reference", &c.reference}, {"value", &c.value}, {"footprint", &c.footprint},
        {"side", &c.side},           {"mpn", &c.mpn},     {"lcsc", &c.lcsc},
    };
    for (const auto& [name, text] : strings) {
        w.key(name);
        w.string(*text);
    }
    w.key("x");
    w.number(c.x);
    w.key("y");
    w.number(c.y);
    w.key("bbox");
    write_numbers(w, c.bbox);
    w.key("pad_count");
    w.unsigned_number(c.pad_count);
    w.end_object();
}

}  // namespace

BoardMeta build_board_meta(const BoardModel& model, const BoardFrame& frame) {
    BoardMeta meta;
    meta.width_mm = frame.width;
    meta.height_mm = frame.height;
    // In the order of an SVG viewBox: left, top, width, height.
    meta.view_box = {frame.x, frame.y, frame.width, frame.height};
    // JSON object keys have to be strings, so net 5 is filed under "5".
    for (const auto& [number, name] : model.nets) meta.net_names.emplace(std::to_string(number), name);
    meta.components = model.components;
    meta.track_count = model.tracks.size();
    meta.via_count = model.vias.size();
    meta.pad_count = model.pads.size();
    return meta;
}

std::string meta_to_json(const BoardMeta& meta, JsonStyle style) {
    JsonWriter w;
    // Set before the first write, so that the whole output has one style.
    w.style = style;
    w.begin_object();
    w.key("width_mm");
    w.number(meta.width_mm);
    w.key("height_mm");
    w.number(meta.height_mm);
    w.key("view_box");
    write_numbers(w, meta.view_box);
    w.key("net_names");
    w.begin_object();
    for (const auto& [number, name] : meta.net_names) {
        w.key(number);
        w.string(name);
    }
    w.end_object();
    w.key("components");
    w.begin_array();
    for (const auto& c : meta.components) write_component(w, c);
    w.end_array();
    w.key("track_count");
    w.unsigned_number(meta.track_count);
    w.key("via_count");
    w.unsigned_number(meta.via_count);
    w.key("pad_count");
    w.unsigned_number(meta.pad_count);
    w.end_object();
    // `out` is a member of a local object, which a plain return would copy; the move hands the
    // buffer over.
    return std::move(w.out);
}

}  // namespace lumo
