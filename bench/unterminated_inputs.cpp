// Times the readers and the export-answer post-processing on hostile input
// made of one item repeated without its end: unterminated vias, unterminated
// footprints, unterminated schematic symbols, and "<path" tags without ">".
// The time per byte should stay flat as the input grows. Well-formed vias
// come first for comparison.
//
//   unterminated_inputs [BYTES...]      (default 100000 1000000 10000000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kicad/layer_postprocess.h"
#include "pcb_read/board_reader.h"
#include "sch/schematic_reader.h"

namespace {

// `head`, then `item` repeated until the text holds at least `bytes`, then `tail`.
std::string repeated(std::string_view head, std::string_view item, std::string_view tail, std::size_t bytes) {
    std::string text(head);
    text.reserve(bytes + item.size() + tail.size());
    while (text.size() < bytes) text.append(item);
    text.append(tail);
    return text;
}

struct Case {
    const char* name;
    std::string_view head, item, tail;
    std::size_t (*run)(std::string_view text);  // returns something of the result, so the work is not dropped
};

std::size_t scan(std::string_view text) {
    const auto read = lumo::read_board(text);
    return read.ok() ? read.value().model.vias.size() + read.value().model.components.size() : 0;
}

std::size_t read_sheet(std::string_view text) {
    const auto read = lumo::read_schematic(text);
    return read.ok() ? read.value().model.placed.size() : 0;
}

std::size_t postprocess(std::string_view text) {
    const auto layer = lumo::postprocess_layer(text, lumo::ExportLayer{"F.Cu", "copperF", 'F'});
    return layer ? layer->svg.size() : 0;
}

const Case kCases[] = {
    {"via (for comparison)", "(kicad_pcb (version 20240108)\n", "(via (at 1 2)) ", "", scan},
    {"via without )", "(kicad_pcb (version 20240108)\n", "(via (at 1 2) ", "", scan},
    {"footprint without )", "(kicad_pcb (version 20240108)\n",
     "(footprint \"R\" (layer \"F.Cu\") (at 1 2) (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")) ", "", scan},
    {"symbol without )", "(kicad_sch (version 20231120) (lib_symbols)\n",
     "(symbol (lib_id \"Device:R\") (at 1 2 0) (property \"Reference\" \"R1\" (at 0 0 0)) ", "", read_sheet},
    {"<path without >", "<svg>", "<path style=\"fill:#C83434\" d=\"M1,2 L3,4\" ", "</svg>", postprocess},
};

}  // namespace

int main(int argc, char** argv) {
    using clock = std::chrono::steady_clock;
    std::vector<std::size_t> sizes;
    for (int a = 1; a < argc; ++a) sizes.push_back(std::strtoull(argv[a], nullptr, 10));
    if (sizes.empty()) sizes = {100000, 1000000, 10000000};
    for (const Case& c : kCases) {
        for (const std::size_t bytes : sizes) {
            const std::string text = repeated(c.head, c.item, c.tail, bytes);
            double best = 0;
            std::size_t result = 0;
            const auto start = clock::now();
            for (int run = 0; run < 3 && (run == 0 || clock::now() - start < std::chrono::seconds(3)); ++run) {
                const auto t0 = clock::now();
                result = c.run(text);
                const double seconds = std::chrono::duration<double>(clock::now() - t0).count();
                if (run == 0 || seconds < best) best = seconds;
            }
            std::printf("%-22s %10zu bytes  %9.4f s  %8.2f ns/byte  (result %zu)\n", c.name, text.size(), best,
                        best * 1e9 / static_cast<double>(text.size()), result);
            std::fflush(stdout);
        }
    }
    return 0;
}
