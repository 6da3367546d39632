// kicad-cli plots: the file names a --mode-multi run writes, and the cache
// that makes one run serve every layer request for a board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "kicad/export_layers.h"
#include "kicad/plot_file_names.h"
#include "kicad_service/plot_cache.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

TEST(PlotFileName, TheShownNameOfTheBoardsTableElseKiCadsStandardOne) {
    const std::string table = "(kicad_pcb (layers\n  (0 \"F.Cu\" signal \"Top\")\n  (31 \"B.Cu\" signal)\n"
                              "  (37 \"F.SilkS\" user \"F.Silkscreen\")\n  (39 \"F.Mask\" user)\n)"
                              " (footprint (layers \"B.Cu\" \"Other\")))";
    const struct {
        std::string board;
        const char* layer;
        const char* file;
    } cases[] = {
        {table, "F.Cu", "board-Top.svg"},
        {table, "B.Cu", "board-B_Cu.svg"},
        {table, "F.SilkS", "board-F_Silkscreen.svg"},
        {table, "F.Mask", "board-F_Mask.svg"},
        {table, "B.CrtYd", "board-B_Courtyard.svg"},  // not in the table: the standard name
        {"(kicad_pcb)", "B.SilkS", "board-B_Silkscreen.svg"},
        {"(kicad_pcb)", "Edge.Cuts", "board-Edge_Cuts.svg"},
        {"(kicad_pcb)", "Dwgs.User", "board-User_Drawings.svg"},
    };
    for (const auto& c : cases) EXPECT_EQ(plot_file_name(c.board, "board", c.layer), c.file) << c.layer;
}

// A stand-in kicad-cli: answers `version`, counts its plots in runs.txt, and
// writes a drawing for F.Cu and B.Cu after a short while.
struct FakeTool {
    fs::path dir = fs::temp_directory_path() / ("lumo-plot-cache-" + std::to_string(::getpid()));
    FakeTool() {
        fs::create_directories(dir);
        std::ofstream(dir / "kicad-cli") << "#!/bin/sh\n"
                                            "[ \"$1\" = version ] && { echo 9.0.8; exit 0; }\n"
                                            "echo run >> \"" << (dir / "runs.txt").string() << "\"\n"
                                            "while [ $# -gt 1 ]; do [ \"$1\" = --output ] && out=\"$2\"; shift; done\n"
                                            "mkdir -p \"$out\"; sleep 0.3\n"
                                            "for l in F_Cu B_Cu; do echo '<svg><path d=\"M 0,0 1,1 Z\"/></svg>' > \"$out/board-$l.svg\"; done\n";
        fs::permissions(dir / "kicad-cli", fs::perms::owner_all);
    }
    ~FakeTool() { fs::remove_all(dir); }
    std::size_t runs() const {
        std::ifstream in(dir / "runs.txt");
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        return lines;
    }
};

std::vector<std::string_view> table_layers() {
    std::vector<std::string_view> names;
    for (const ExportLayer& row : export_layers) names.push_back(row.kicad_name);
    return names;
}

TEST(PlotCache, ElevenRequestsAtOnceCostOneRun) {
    FakeTool tool;
    PlotCache cache{.cli = KicadCli{(tool.dir / "kicad-cli").string(), "9.0.8", std::chrono::seconds(10)}};
    std::vector<std::shared_ptr<const LayerPlots>> answers(11);
    std::vector<std::thread> requests;
    for (auto& answer : answers)
        requests.emplace_back([&cache, &answer] { answer = cached_plots(cache, "(kicad_pcb)", table_layers()); });
    for (auto& request : requests) request.join();
    EXPECT_EQ(tool.runs(), 1u);
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer->ok());
        EXPECT_EQ(answer->value().size(), 2u);  // the layers without a file are left out
        EXPECT_EQ(answer->value().at("F.Cu"), "<svg><path d=\"M 0,0 1,1 Z\"/></svg>\n");
    }
    cached_plots(cache, "(kicad_pcb)", table_layers());
    EXPECT_EQ(tool.runs(), 1u);  // still cached
    cached_plots(cache, "(kicad_pcb )", table_layers());
    EXPECT_EQ(tool.runs(), 2u);  // another board
}

TEST(PlotCache, TheLeastRecentlyUsedBoardGoesFirst) {
    FakeTool tool;
    PlotCache cache{.cli = KicadCli{(tool.dir / "kicad-cli").string(), "9.0.8", std::chrono::seconds(10)},
                    .capacity = 2};
    const struct {
        const char* board;
        std::size_t runs_after;
    } steps[] = {{"(kicad_pcb 1)", 1}, {"(kicad_pcb 2)", 2}, {"(kicad_pcb 1)", 2}, {"(kicad_pcb 3)", 3},
                 {"(kicad_pcb 1)", 3}, {"(kicad_pcb 2)", 4}};
    for (const auto& step : steps) {
        EXPECT_TRUE(cached_plots(cache, step.board, table_layers())->ok());
        EXPECT_EQ(tool.runs(), step.runs_after) << step.board;
    }
}

TEST(PlotCache, AFailedPlotIsNotKept) {
    PlotCache cache{.cli = KicadCli{"/bin/false", "9.0.8", std::chrono::seconds(10)}};
    const auto first = cached_plots(cache, "(kicad_pcb)", table_layers());
    ASSERT_FALSE(first->ok());
    EXPECT_EQ(first->error().message, "kicad-cli could not plot the board (exit 1)");
    std::lock_guard guard(cache.lock);
    EXPECT_TRUE(cache.entries.empty());
}

}  // namespace
}  // namespace lumo
