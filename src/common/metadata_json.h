#pragma once
// The JSON layout that board and schematic metadata share: drawing area, net
// names, components, counts. Its text is an external format (the .meta.json
// file, the embed page, the live server's state).
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "common/json_writer.h"

namespace lumo {

// Drawing area, net names, the components (each written by `write_component`),
// the counts, then what `write_more` adds.
template <class Meta, class WriteComponent, class WriteMore>
std::string metadata_json(const Meta& meta, JsonStyle style, WriteComponent&& write_component, WriteMore&& write_more) {
    JsonWriter w;
    w.style = style;
    w.begin_object();
    w.key("width_mm");
    w.number(meta.width_mm);
    w.key("height_mm");
    w.number(meta.height_mm);
    w.key("view_box");
    w.numbers(meta.view_box);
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
    write_more(w);
    w.end_object();
    return std::move(w.out);
}

template <class Meta, class WriteComponent>
std::string metadata_json(const Meta& meta, JsonStyle style, WriteComponent&& write_component) {
    return metadata_json(meta, style, write_component, [](JsonWriter&) {});
}

// key: "text" members of one object, in the order given.
void write_text_members(JsonWriter& w, std::initializer_list<std::pair<std::string_view, const std::string*>> members);

// The rest of a component object: x, y, bbox and its count (pads or pins),
// then "}" unless `close` is false (the caller adds members and closes it).
void write_component_place(JsonWriter& w, double x, double y, const std::array<double, 4>& bbox,
                           std::string_view count_key, std::size_t count, bool close = true);

}  // namespace lumo
