#pragma once
// One self-contained interactive page: the app page with the drawing, its
// metadata and the whole viewer script inlined where the page loads the
// script, so it works opened from disk and inside another app's iframe.
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// A drawing and its compact metadata text.
struct PageDrawing {
    std::string_view svg;
    std::string_view meta_json;
};

// `meta_json` is the compact metadata text; `name` is the drawing's display
// name, which the page shows in its title. The page's data is a JSON data
// block (script#lumo-data) {svg, meta, name}, with a schematic beside the
// board {svg, meta, name, sch: {svg, meta}}, which the page reads into
// window.__PCB__ before the viewer starts. A drawing without a schematic
// that page_markup takes is held as markup in template#lumo-drawing
// instead, and window.__PCB__ has it as `drawing` in place of `svg`.
std::string build_embed_page(std::string_view svg, std::string_view meta_json, std::string_view name,
                             std::optional<PageDrawing> schematic = std::nullopt);

}  // namespace lumo
