/*
 * Both functions append members to an object the caller has already opened, leaving commas and
 * indentation to the writer's own element counts.
 */
#include "common/metadata_json.h"

namespace lumo {

void write_text_members(JsonWriter& w, std::initializer_list<std::pair<std::string_view, const std::string*>> members) {
    for (const auto& [name, text] : members) {
        w.key(name);
        // No pointer may be null; an empty text still writes its member, as "".
        w.string(*text);
    }
}

void write_component_place(JsonWriter& w, double x, double y, const std::array<double, 4>& bbox,
                           std::string_view count_key, std::size_t count, bool close) {
    w.key("x");
    w.number(x);
    w.key("y");
    w.number(y);
    w.key("bbox");
    w.numbers(bbox);
    w.key(count_key);
    w.unsigned_number(count);
    // Left open, the object keeps its element count, so the caller's next key gets its comma.
    if (close) w.end_object();
}

}  // namespace lumo
