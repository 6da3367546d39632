#pragma once
// What is on a board, next to its drawing: drawing area, net names,
// components and item counts. Its JSON text is an external format (the
// .meta.json file, the embed page, the live server's state).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/json_writer.h"
#include "common/metadata_json.h"
#include "pcb_draw/board_frame.h"
#include "pcb_read/board_model.h"

namespace lumo {

struct BoardMeta {
    double width_mm = 0;
    double height_mm = 0;
    std::array<double, 4> view_box{};  // x, y, width, height
    std::map<std::string, std::string> net_names;  // net number in decimal -> name
    std::vector<Component> components;
    std::size_t track_count = 0;
    std::size_t via_count = 0;
    std::size_t pad_count = 0;
};

BoardMeta build_board_meta(const BoardModel& model, const BoardFrame& frame);

// Members in the record's order; no final line break.
std::string meta_to_json(const BoardMeta& meta, JsonStyle style);

}  // namespace lumo
