#include "pcb_draw/board_document.h"

#include <cstdio>

#include "common/svg_attributes.h"
#include "kicad/export_layers.h"
#include "pcb_read/board_scanner.h"
#include "pcb_draw/overlay.h"
#include "pcb_draw/self_layers.h"

namespace lumo {
namespace {

// <svg xmlns=… viewBox="x y w h" preserveAspectRatio="xMidYMid meet"[ font-family=…]>
// <rect class="lumo-board-sub" …/><g class="lumo-flip" data-cx="…">
void open_document(std::string& out, const BoardFrame& f, bool self_rendered) {
    open_drawing(out, f.x, f.y, f.width, f.height, self_rendered);
    out += " rx=\"0.3\" fill=\"#161b22\"/><g class=\"lumo-flip\"";
    append_number_attribute(out, "data-cx", f.mirror_axis());
    out += '>';
}

void write_service_layers(std::string& out, const std::vector<ServiceLayer>& layers) {
    for (const auto& layer : layers) {
        out += "<g class=\"lumo-layer-";
        out += layer.key;
        out += "\" data-side=\"";
        out += layer.side;
        out += "\">";
        out += layer.svg;
        out += "</g>";
    }
}

}  // namespace

RenderedBoard render_board(std::string_view board_text, const ServiceSettings& service) {
    const BoardModel model = scan_board(board_text);
    const BoardFrame frame = compute_frame(model);
    RenderedBoard result{{}, build_board_meta(model, frame)};
    std::string& out = result.svg;
    out.reserve(board_text.size() + 4096);
    const auto layers = fetch_service_layers(board_text, service);
    if (layers.ok()) {
        open_document(out, frame, false);
        write_service_layers(out, layers.value());
        out += write_overlay(model);
    } else {
        std::fprintf(stderr, "[lumo-layout-viewer] service-kicad unavailable (%s); self-rendering\n",
                     layers.error().message.c_str());
        open_document(out, frame, true);
        write_self_layers(model, out);
    }
    out += "</g></svg>";
    return result;
}

}  // namespace lumo
