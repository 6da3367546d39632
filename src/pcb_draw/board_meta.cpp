/*
 * Gathers a board's metadata from the scanned model and its frame into one record, and writes such
 * a record as JSON through metadata_json, which is handed write_component for the components.
 */
#include "pcb_draw/board_meta.h"

namespace lumo {
namespace {

void write_component(JsonWriter& w, const Component& c) {
    w.begin_object();
    write_text_members(w, {{"reference", &c.reference}, {"value", &c.value}, {"footprint", &c.footprint},
                           {"side", &c.side}, {"mpn", &c.mpn}, {"lcsc", &c.lcsc}});
    write_component_place(w, c.x, c.y, c.bbox, "pad_count", c.pad_count);
}

}  // namespace

BoardMeta build_board_meta(const BoardModel& model, const BoardFrame& frame) {
    BoardMeta meta;
    meta.width_mm = frame.width;
    meta.height_mm = frame.height;
    meta.view_box = {frame.x, frame.y, frame.width, frame.height};
    // The map orders its keys as text, so net "10" comes before net "2".
    for (const auto& [number, name] : model.nets) meta.net_names.emplace(std::to_string(number), name);
    meta.components = model.components;
    meta.track_count = model.tracks.size();
    meta.via_count = model.vias.size();
    meta.pad_count = model.pads.size();
    return meta;
}

std::string meta_to_json(const BoardMeta& meta, JsonStyle style) { return metadata_json(meta, style, write_component); }

}  // namespace lumo
