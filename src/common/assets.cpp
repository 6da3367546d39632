/*
 * Gives out views over arrays declared extern here, each paired with its own size symbol, so no
 * text is copied or scanned for a terminating null.
 */
#include "common/assets.h"

#include <cstddef>

namespace lumo {
namespace assets {
extern const char app_html[];
extern const std::size_t app_html_size;
extern const char viewer_js[];
extern const std::size_t viewer_js_size;
extern const char favicon_svg[];
extern const std::size_t favicon_svg_size;
}  // namespace assets

std::string_view app_page() { return {assets::app_html, assets::app_html_size}; }
std::string_view viewer_script() { return {assets::viewer_js, assets::viewer_js_size}; }
std::string_view favicon_svg() { return {assets::favicon_svg, assets::favicon_svg_size}; }

}  // namespace lumo
