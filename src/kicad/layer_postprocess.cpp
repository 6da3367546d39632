/*
 * Cuts the drawing out of an exported SVG with plain text searches and pattern matches, without an
 * XML parser. postprocess_layer first takes the root's inner content, then recolours it on copper
 * layers only, then rejects it when it holds no path or circle. An answer without a usable root
 * becomes empty content and is turned away by that same last test.
 */
#include "kicad/layer_postprocess.h"

#include <algorithm>

#include "common/pattern.h"
#include "common/replace_all.h"

namespace lumo {
namespace {

// The text between the root's start tag and the first "</svg>" (or the end).
std::string_view inner_content(std::string_view body) {
    const std::size_t root = body.find("<svg");
    if (root == std::string_view::npos) return {};
    const std::size_t tag_end = body.find('>', root);
    if (tag_end == std::string_view::npos) return {};
    std::size_t close = body.find("</svg>");
    if (close == std::string_view::npos) close = body.size();
    // Also keeps the unsigned length below from wrapping when "</svg>" comes before the tag's end.
    if (close <= tag_end) return {};  // no valid range: nothing to keep
    return body.substr(tag_end + 1, close - tag_end - 1);
}

// Filled path start tags with at least 21 commas (many coordinates) get their
// first full opacity turned down to 0.28.
std::string soften_large_fills(std::string_view content) {
    static const Pattern path_tag = compile_pattern(R"re(<path\b[^>]*>)re", PatternHead{"<path", false, {}});
    std::string out;
    out.reserve(content.size());
    std::size_t copied = 0;
    for_each_match(path_tag, content, [&](const PatternMatch& m) {
        const std::string_view tag = m.whole();
        // Matches are views into content, so the pointer difference is the tag's offset.
        const std::size_t start = static_cast<std::size_t>(tag.data() - content.data());
        out.append(content.substr(copied, start - copied));
        copied = start + tag.size();
        const std::size_t opacity = tag.find("fill-opacity:1.0000");
        // All three must hold for a change: a hex fill, 21 or more commas and full opacity. A tag
        // with 20 commas passes unchanged.
        if (tag.find("fill:#") == std::string_view::npos || std::count(tag.begin(), tag.end(), ',') < 21 ||
            opacity == std::string_view::npos) {
            out.append(tag);
            return;
        }
        out.append(tag.substr(0, opacity));
        out.append("fill-opacity:0.28");
        out.append(tag.substr(opacity + std::string_view("fill-opacity:1.0000").size()));
    });
    // Adds what follows the last match; without a match this is the whole content.
    out.append(content.substr(copied));
    return out;
}

}  // namespace

std::optional<ServiceLayer> postprocess_layer(std::string_view body, const ExportLayer& row) {
    const std::string_view inner = inner_content(body);
    std::string content;
    if (row.key.starts_with("copper")) {
        content = soften_large_fills(inner);
        replace_all(content, "fill:#FFFFFF", "fill:#0b0e13");
        replace_all(content, "fill:#ffffff", "fill:#0b0e13");
    } else {
        content = std::string(inner);
    }
    if (content.find("<path") == std::string::npos && content.find("<circle") == std::string::npos) return std::nullopt;
    return ServiceLayer{std::move(content), std::string(row.key), row.side};
}

}  // namespace lumo
