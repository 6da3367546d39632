#pragma once
// One self-contained interactive page: the app page with the drawing, its
// metadata and the whole viewer script inlined where the page loads the
// script, so it works opened from disk and inside another app's iframe.
#include <string>
#include <string_view>

namespace lumo {

// `meta_json` is the compact metadata text; `name` is the drawing's display
// name, which the page shows in its title.
std::string build_embed_page(std::string_view svg, std::string_view meta_json, std::string_view name);

}  // namespace lumo
