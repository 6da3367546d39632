#include "pcb_read/board_patterns.h"

namespace lumo {
namespace {

// A number as KiCad writes it: optional minus, digits and points.
#define NUM "(-?[\\d.]+)"
#define WS "\\s+"

constexpr std::string_view kNumberStart = "-.0123456789";
constexpr std::string_view kDigits = "0123456789";

// Every pattern starts with "(", its keyword and white space; the head lets
// the search skip occurrences that cannot match without running the regex.
PatternHead head(std::string_view literal, std::string_view first_of_rest = {}) {
    return PatternHead{literal, true, first_of_rest};
}

BoardPatterns compile_board_patterns() {
    return BoardPatterns{
        .net_decl = compile_pattern(R"re(\(net\s+(\d+)\s+"([^"]*)"\))re", head("(net", kDigits)),
        .net_ref_number = compile_pattern(R"re(\(net\s+(\d+)\s*\))re", head("(net", kDigits)),
        .net_ref_name = compile_pattern(R"re(\(net\s+"([^"]*)"\))re", head("(net", "\"")),
        .start_pair = compile_pattern("\\(start" WS NUM WS NUM "\\)", head("(start", kNumberStart)),
        .mid_pair = compile_pattern("\\(mid" WS NUM WS NUM "\\)", head("(mid", kNumberStart)),
        .end_pair = compile_pattern("\\(end" WS NUM WS NUM "\\)", head("(end", kNumberStart)),
        .center_pair = compile_pattern("\\(center" WS NUM WS NUM "\\)", head("(center", kNumberStart)),
        .width_value = compile_pattern("\\(width" WS NUM "\\)", head("(width", kNumberStart)),
        .layer_closed = compile_pattern(R"re(\(layer\s+"([^"]+)"\))re", head("(layer", "\"")),
        .at_triple = compile_pattern("\\(at" WS NUM WS NUM "(?:" WS NUM ")?\\)", head("(at", kNumberStart)),
        .size_pair = compile_pattern("\\(size" WS NUM WS NUM "\\)", head("(size", kNumberStart)),
        .size_single = compile_pattern("\\(size" WS NUM "\\)", head("(size", kNumberStart)),
        .drill_value = compile_pattern("\\(drill" WS NUM, head("(drill", kNumberStart)),
        .xy_pair = compile_pattern("\\(xy" WS NUM WS NUM "\\)", head("(xy", kNumberStart)),
        .pad_head = compile_pattern(R"re(\(pad\s+"?([^"\s)]+)"?\s+(\w+)\s+(\w+))re", head("(pad")),
        .property_pair = compile_pattern(R"re(\(property\s+"([^"]+)"\s+"([^"]*)")re", head("(property", "\"")),
        .layer_open = compile_pattern(R"re(\(layer\s+"([^"]+)")re", head("(layer", "\"")),
        .start_end_pair = compile_pattern("\\(start" WS NUM WS NUM "\\)\\s*\\(end" WS NUM WS NUM "\\)", head("(start", kNumberStart)),
    };
}

#undef NUM
#undef WS

}  // namespace

const BoardPatterns& board_patterns() {
    static const BoardPatterns patterns = compile_board_patterns();
    return patterns;
}

}  // namespace lumo
