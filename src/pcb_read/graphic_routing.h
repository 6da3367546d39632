#pragma once
// Which model list a drawing stroke belongs to.
#include <string_view>
#include <vector>

#include "pcb_read/board_model.h"

namespace lumo {

// Board lines and arcs by exact layer name: Edge.Cuts, F/B.SilkS, F/B.Fab;
// nullptr (dropped) for every other layer.
std::vector<GraphicPath>* board_graphic_list(BoardModel& model, std::string_view layer);

// Footprint strokes by the first word their layer contains (Fab, SilkS,
// CrtYd) and by the footprint's side; then the board edge, and the outer
// copper layers by their own side; nullptr when none matches.
std::vector<GraphicPath>* footprint_graphic_list(BoardModel& model, std::string_view layer, bool back);

}  // namespace lumo
