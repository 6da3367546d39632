#pragma once
// The board pipeline: a .kicad_pcb text in, the identity-tagged SVG document
// and the board metadata out. With layers from the KiCad export service the
// document shows KiCad's drawing (from the export service or a local
// kicad-cli) under a transparent interaction overlay; without them the
// program draws the board itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>
#include <string_view>

#include "kicad/drawing_source.h"
#include "pcb_draw/board_meta.h"
#include "pcb_draw/self_layers.h"

namespace lumo {

struct RenderedBoard {
    std::string svg;
    BoardMeta meta;
    std::vector<std::string> warnings;  // what reading the board noticed, one line each
    bool over_limit = false;            // the drawing passed RenderHooks::drawing_limit and is not whole
};

// What a caller may be told while a board is rendered.
struct RenderHooks {
    // Called once the board text is no longer needed, before the document
    // is written.
    std::function<void()> text_read;
    // When given, takes the document's text in pieces as it is written, each
    // piece being all of the text it is handed, which it leaves empty; `svg`
    // then stays empty. A big drawing then never needs room for all of it.
    DrawingDrain drain;
    // The most drawing the board may produce, in bytes: past it the drawing
    // stops and the result is over_limit (see DrawingBudget).
    std::size_t drawing_limit = SIZE_MAX;
};

// KiCad's drawing from `source` under the overlay, or, with the self
// backend or when the backend fails, a self-rendered document (the failure
// then told in one line on standard error). The drawing is fetched while the
// board is read. Fails only when the text is not a KiCad board.
Result<RenderedBoard> render_board(std::string_view board_text, const DrawingSource& source, const RenderHooks& hooks = {});

// The same with the drawing's layers already being fetched.
Result<RenderedBoard> render_board_with(std::string_view board_text, const DrawingSource& source,
                                std::future<Result<std::vector<ServiceLayer>>> layers,
                                const RenderHooks& hooks = {});

}  // namespace lumo
