/*
 * Runs the early kicad-cli plot and the choice of source side by side, then renders with the
 * source chosen.
 */
#include "pcb_draw/announced_render.h"

#include <cstdio>

namespace lumo {
namespace {

DrawingSource announced(const Settings& settings) {
    DrawingSource source = choose_drawing_source(settings);
    std::fputs(drawing_source_line(source).c_str(), stderr);
    return source;
}

}  // namespace

Result<RenderedBoard> render_with_announced_source(std::string_view board_text, const Settings& settings,
                                                   const RenderHooks& hooks) {
    // Empty when a service is configured or no tool is found; nothing is then started early.
    const std::string program = settings.service_url.empty() ? locate_kicad_cli(settings) : "";
    if (program.empty()) return render_board(board_text, announced(settings), hooks);
    DrawingSource early;
    early.backend = DrawingBackend::kicad_cli;
    early.cli = KicadCli{program, "", std::chrono::seconds(settings.kicad_cli_timeout_seconds)};
    // The thread refers to early, which is declared before layers and so outlives the future,
    // whose destructor waits for the thread.
    auto layers = std::async(std::launch::async, [&] { return fetch_drawing_layers(board_text, early); });
    const DrawingSource source = announced(settings);
    if (source.backend == DrawingBackend::kicad_cli)
        return render_board_with(board_text, source, std::move(layers), hooks);
    layers.wait();
    return render_board(board_text, source, hooks);
}

}  // namespace lumo
