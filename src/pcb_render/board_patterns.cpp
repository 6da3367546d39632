/*
 * Compiles the patterns for board fields once and gives every caller the same set. Each is
 * compiled from the fixed text its matches start with and the full expression.
 */
#include "pcb_render/board_patterns.h"

namespace lumo {
namespace {

// A number as KiCad writes it: optional minus, digits and points.
#define NUM "(-?[\\d.]+)"
#define WS "\\s+"

// The list fills the members of BoardPatterns by position, so its order must follow their
// declaration; two swapped lines could still compile and read the wrong fields. The third number
// of "(at" is optional: (at 10 20) matches with that group unset. The drill pattern asks for no
// ")", so more may follow the number.
BoardPatterns compile_board_patterns() {
    return BoardPatterns{
        compile_pattern("(net", R"re(\(net\s+(\d+)\s+"([^"]*)"\))re"),
        compile_pattern("(net", R"re(\(net\s+(\d+)\s*\))re"),
        compile_pattern("(net", R"re(\(net\s+"([^"]*)"\))re"),
        compile_pattern("(start", "\\(start" WS NUM WS NUM "\\)"),
        compile_pattern("(mid", "\\(mid" WS NUM WS NUM "\\)"),
        compile_pattern("(end", "\\(end" WS NUM WS NUM "\\)"),
        compile_pattern("(center", "\\(center" WS NUM WS NUM "\\)"),
        compile_pattern("(width", "\\(width" WS NUM "\\)"),
        compile_pattern("(layer", R"re(\(layer\s+"([^"]+)"\))re"),
        compile_pattern("(at", "\\(at" WS NUM WS NUM "(?:" WS NUM ")?\\)"),
        compile_pattern("(size", "\\(size" WS NUM WS NUM "\\)"),
        compile_pattern("(size", "\\(size" WS NUM "\\)"),
        compile_pattern("(drill", "\\(drill" WS NUM),
        compile_pattern("(xy", "\\(xy" WS NUM WS NUM "\\)"),
        compile_pattern("(pad", R"re(\(pad\s+"?([^"\s)]+)"?\s+(\w+)\s+(\w+))re"),
        compile_pattern("(property", R"re(\(property\s+"([^"]+)"\s+"([^"]*)")re"),
        compile_pattern("(layer", R"re(\(layer\s+"([^"]+)")re"),
    };
}

#undef NUM
#undef WS

}  // namespace

const BoardPatterns& board_patterns() {
    // Built on the first call; C++ runs this initialisation once even when several threads arrive
    // together.
    static const BoardPatterns patterns = compile_board_patterns();
    return patterns;
}

}  // namespace lumo
