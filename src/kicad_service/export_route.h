#pragma once
// The export service's one route, answered from kicad-cli plots:
// POST /kicad/pcb/export/svg?layers=LAYER with a board as the body.
#include <string>
#include <string_view>

#include "http/response.h"
#include "kicad_service/plot_cache.h"

namespace lumo {

// 200 with the layer's SVG (image/svg+xml); 422 with kicad-cli's message when
// it cannot plot the board or that layer; 400 without a layer; 404 for any
// other method or path. A layer of the viewer's table is plotted together
// with the rest of the table (one run serves the whole rendering), any other
// layer alone.
Response answer_export(PlotCache& cache, std::string_view method, std::string_view target,
                          std::string_view board_text);

}  // namespace lumo
