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
        compile_pattern(R"re(\(net\s+(\d+)\s+"([^"]*)"\))re", head("(net", kDigits)),
        compile_pattern(R"re(\(net\s+(\d+)\s*\))re", head("(net", kDigits)),
        compile_pattern(R"re(\(net\s+"([^"]*)"\))re", head("(net", "\"")),
        compile_pattern("\\(start" WS NUM WS NUM "\\)", head("(start", kNumberStart)),
        compile_pattern("\\(mid" WS NUM WS NUM "\\)", head("(mid", kNumberStart)),
        compile_pattern("\\(end" WS NUM WS NUM "\\)", head("(end", kNumberStart)),
        compile_pattern("\\(center" WS NUM WS NUM "\\)", head("(center", kNumberStart)),
        compile_pattern("\\(width" WS NUM "\\)", head("(width", kNumberStart)),
        compile_pattern(R"re(\(layer\s+"([^"]+)"\))re", head("(layer", "\"")),
        compile_pattern("\\(at" WS NUM WS NUM "(?:" WS NUM ")?\\)", head("(at", kNumberStart)),
        compile_pattern("\\(size" WS NUM WS NUM "\\)", head("(size", kNumberStart)),
        compile_pattern("\\(size" WS NUM "\\)", head("(size", kNumberStart)),
        compile_pattern("\\(drill" WS NUM, head("(drill", kNumberStart)),
        compile_pattern("\\(xy" WS NUM WS NUM "\\)", head("(xy", kNumberStart)),
        compile_pattern(R"re(\(pad\s+"?([^"\s)]+)"?\s+(\w+)\s+(\w+))re", head("(pad")),
        compile_pattern(R"re(\(property\s+"([^"]+)"\s+"([^"]*)")re", head("(property", "\"")),
        compile_pattern(R"re(\(layer\s+"([^"]+)")re", head("(layer", "\"")),
        compile_pattern("\\(start" WS NUM WS NUM "\\)\\s*\\(end" WS NUM WS NUM "\\)", head("(start", kNumberStart)),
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
