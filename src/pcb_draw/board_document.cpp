#include "pcb_draw/board_document.h"

#include <cstdio>
#include <future>

#include "common/huge_pages.h"
#include "common/svg_attributes.h"
#include "pcb_read/board_reader.h"
#include "pcb_draw/overlay.h"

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

// "{backend} unavailable ({message}[: {cause}]…); self-rendering"
void report_fallback(const DrawingSource& source, const Error& error) {
    std::string reason = error.message;
    for (const std::string& cause : error.causes) reason += ": " + cause;
    const char* backend = source.backend == DrawingBackend::kicad_cli ? "kicad-cli" : "service-kicad";
    std::fprintf(stderr, "[lumo-layout-viewer] %s unavailable (%s); self-rendering\n", backend, reason.c_str());
}

}  // namespace

Result<RenderedBoard> render_board(std::string_view board_text, const DrawingSource& source, const RenderHooks& hooks) {
    return render_board_with(
        board_text, source,
        std::async(source.backend == DrawingBackend::self ? std::launch::deferred : std::launch::async,
                   [&] { return fetch_drawing_layers(board_text, source); }),
        hooks);
}

Result<RenderedBoard> render_board_with(std::string_view board_text, const DrawingSource& source,
                                        std::future<Result<std::vector<ServiceLayer>>> fetched,
                                        const RenderHooks& hooks) {
    auto read = read_board(board_text);
    if (!read.ok()) return read.error();
    const BoardModel& model = read.value().model;
    const BoardFrame frame = compute_frame(model);
    RenderedBoard result{{}, build_board_meta(model, frame), std::move(read.value().warnings)};
    DrawingBudget budget(hooks.drawing_limit);
    std::string& out = result.svg;
    // Room for the whole drawing at once: it is seldom over twice the board
    // text, and pages of the room left unused are never touched, so they take
    // no memory, while growing the text later would copy it and hold both.
    out.reserve(2 * board_text.size() + 65536);
    advise_huge_pages(out.data(), out.capacity());
    // the overlay is written while the drawing is still being fetched
    const std::string overlay = source.backend == DrawingBackend::self ? "" : write_overlay(model, &budget);
    const auto layers = fetched.get();
    if (hooks.text_read) hooks.text_read();  // the model and the fetched layers hold all the rest needs
    if (layers.ok()) {
        open_document(out, frame, false);
        write_service_layers(out, layers.value());
        out += overlay;
        budget.count(out.size());
    } else {
        if (source.backend != DrawingBackend::self) report_fallback(source, layers.error());
        open_document(out, frame, true);
        write_self_layers(model, out, board_text.size() >= kBigBoardText, hooks.drain, &budget);
    }
    out += "</g></svg>";
    if (hooks.drain) hooks.drain(out);
    result.over_limit = budget.passed();
    return result;
}

}  // namespace lumo
