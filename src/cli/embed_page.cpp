#include "cli/embed_page.h"

#include "common/assets.h"
#include "common/json_writer.h"

namespace lumo {
namespace {

constexpr std::string_view kMarker = "<script src=\"viewer.js\"></script>";

// JSON text inside a script element: every "<" becomes \u003c so that no
// value can close the element; what the text denotes stays the same.
void append_script_safe(std::string& out, std::string_view json) {
    std::size_t kept = 0;
    for (std::size_t at = json.find('<'); at != std::string_view::npos; at = json.find('<', kept)) {
        out.append(json.substr(kept, at - kept));
        out.append("\\u003c");
        kept = at + 1;
    }
    out.append(json.substr(kept));
}

}  // namespace

std::string build_embed_page(std::string_view svg, std::string_view meta_json, std::string_view name) {
    std::string svg_json;
    svg_json.reserve(svg.size() + svg.size() / 8 + 2);
    append_json_string(svg_json, svg);
    std::string name_json;
    append_json_string(name_json, name);

    const std::string_view script = viewer_script();
    std::string injection;
    injection.reserve(svg_json.size() + meta_json.size() + name_json.size() + script.size() + 96);
    injection += "<script>window.__PCB__={svg:";
    append_script_safe(injection, svg_json);
    injection += ",meta:";
    append_script_safe(injection, meta_json);
    injection += ",name:";
    append_script_safe(injection, name_json);
    injection += "};</script>\n<script>";
    injection += script;
    injection += "</script>";

    const std::string_view page = app_page();
    std::string out;
    out.reserve(page.size() + injection.size());
    std::size_t kept = 0;
    for (std::size_t at = page.find(kMarker); at != std::string_view::npos; at = page.find(kMarker, kept)) {
        out.append(page.substr(kept, at - kept));
        out += injection;
        kept = at + kMarker.size();
    }
    out.append(page.substr(kept));
    return out;
}

}  // namespace lumo
