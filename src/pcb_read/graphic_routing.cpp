/*
 * Picks the stroke list for a layer name and returns a pointer into the caller's model, which must
 * outlive it; nullptr tells the caller to drop the stroke.
 */
#include "pcb_read/graphic_routing.h"

namespace lumo {

std::vector<GraphicPath>* board_graphic_list(BoardModel& model, std::string_view layer) {
    if (layer == "Edge.Cuts") return &model.edge;
    if (layer == "F.SilkS") return &model.silk_front;
    if (layer == "B.SilkS") return &model.silk_back;
    if (layer == "F.Fab") return &model.fab_front;
    if (layer == "B.Fab") return &model.fab_back;
    return nullptr;
}

std::vector<GraphicPath>* footprint_graphic_list(BoardModel& model, std::string_view layer, bool back) {
    const auto contains = [&](std::string_view word) { return layer.find(word) != std::string_view::npos; };
    // The footprint's side decides here, not the layer's prefix: "F.SilkS" with `back` set goes to
    // silk_back.
    if (contains("Fab")) return back ? &model.fab_back : &model.fab_front;
    if (contains("SilkS")) return back ? &model.silk_back : &model.silk_front;
    if (contains("CrtYd")) return back ? &model.crtyd_back : &model.crtyd_front;
    if (layer == "Edge.Cuts") return &model.edge;
    // Exact names keep inner layers such as "In1.Cu" out.
    if (layer == "F.Cu") return &model.copper_front;
    if (layer == "B.Cu") return &model.copper_back;
    return nullptr;
}

}  // namespace lumo
