#pragma once
// The board pipeline: a .kicad_pcb text in, the identity-tagged SVG document
// and the board metadata out. With layers from the KiCad export service the
// document shows KiCad's drawing (from the export service or a local
// kicad-cli) under a transparent interaction overlay; without them the
// program draws the board itself.
#include <functional>
#include <future>
#include <string>
#include <vector>
#include <string_view>

#include "kicad/drawing_source.h"
#include "pcb_draw/board_meta.h"

namespace lumo {

struct RenderedBoard {
    std::string svg;
    BoardMeta meta;
};

// Never fails: KiCad's drawing from `source` under the overlay, or, with the
// self backend or when the backend fails, a self-rendered document (the
// failure then told in one line on standard error). The drawing is fetched
// while the board is read. `text_read`, when given, is called once the
// board text is no longer needed, before the document is written.
RenderedBoard render_board(std::string_view board_text, const DrawingSource& source,
                           const std::function<void()>& text_read = {});

// The same with the drawing's layers already being fetched.
RenderedBoard render_board_with(std::string_view board_text, const DrawingSource& source,
                                std::future<Result<std::vector<ServiceLayer>>> layers,
                                const std::function<void()>& text_read = {});

}  // namespace lumo
