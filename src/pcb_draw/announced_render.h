#pragma once
// A command's rendering of one board: the run's drawing source chosen and
// said in one line on standard error, then the board rendered with it.
#include <string_view>

#include "common/settings.h"
#include "pcb_draw/board_document.h"

namespace lumo {

// When the choice may fall to a local kicad-cli, its plot starts while its
// version is being checked, so the check adds no waiting; should the check
// refuse the tool, that plot is waited for and dropped.
Result<RenderedBoard> render_with_announced_source(std::string_view board_text, const Settings& settings,
                                                   const RenderHooks& hooks = {});

}  // namespace lumo
