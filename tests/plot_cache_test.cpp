// kicad-cli plots: the file names a --mode-multi run writes, and the cache
// that makes one run serve every layer request for a board.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "kicad/export_layers.h"
#include "kicad/plot_file_names.h"
#include "kicad_service/content_hash.h"
#include "kicad_service/plot_cache.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

// The cache's key: SHA-256 digests of the standard's examples and of lengths
// on each side of the one- and two-block padding limits (55/56, 63/64, 119/120).
TEST(ContentHash, KnownDigests) {
    // With the one marker byte and eight length bytes that SHA-256 appends, 55 bytes come to 64
    // and fill one block exactly, while 56 spill into a second. Likewise 119 bytes fill two blocks
    // and 120 need a third. The million-byte case runs the block loop 15625 times before the
    // padding.
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // The message gives the length and not the text, as one input is a million characters long.
    for (const auto& [bytes, digest] : cases) EXPECT_EQ(sha256_hex(bytes), digest) << bytes.size() << " bytes";
}

TEST(PlotFileName, TheShownNameOfTheBoardsTableElseKiCadsStandardOne) {
    // The footprint at the end has a layers list of its own that names B.Cu and "Other". B.Cu must
    // still come out as board-B_Cu.svg, so that list must not be taken for the board's table.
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
    // A dot in the chosen name becomes an underscore: F.SilkS is shown as F.Silkscreen, which
    // gives board-F_Silkscreen.svg.
    for (const auto& c : cases) EXPECT_EQ(plot_file_name(c.board, "board", c.layer), c.file) << c.layer;
}

// A stand-in kicad-cli: answers `version`, counts its plots in runs.txt, and
// writes a drawing for F.Cu and B.Cu after a short while.
struct FakeTool {
    // The process id keeps test programs running side by side apart. Within one process each
    // FakeTool gets the same directory, so only one may live at a time.
    fs::path dir = fs::temp_directory_path() / ("lumo-plot-cache-" + std::to_string(::getpid()));
    FakeTool() {
        fs::create_directories(dir);
        // `version` exits before the echo into runs.txt, so it never counts as a run. The loop
        // shifts through the arguments and keeps the one after --output. The sleep holds the run
        // open while other threads ask for the same board. The stream is a temporary, closed at
        // the end of this statement, so the script is complete before it is started.
        std::ofstream(dir / "kicad-cli") << "#!/bin/sh\n"
                                            "[ \"$1\" = version ] && { echo 9.0.8; exit 0; }\n"
                                            "echo run >> \"" << (dir / "runs.txt").string() << "\"\n"
                                            "while [ $# -gt 1 ]; do [ \"$1\" = --output ] && out=\"$2\"; shift; done\n"
                                            "mkdir -p \"$out\"; sleep 0.3\n"
                                            "for l in F_Cu B_Cu; do echo '<svg><path d=\"M 0,0 1,1 Z\"/></svg>' > \"$out/board-$l.svg\"; done\n";
        fs::permissions(dir / "kicad-cli", fs::perms::owner_all);
    }
    // Removing the directory also removes runs.txt, so the next test's count starts from zero.
    ~FakeTool() { fs::remove_all(dir); }
    // Before the first plot there is no runs.txt; the stream then fails to open, no line is read
    // and the count is 0.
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

// The first request starts the run and the others arrive during its sleep or after it, and either
// way they must share its outcome.
TEST(PlotCache, ElevenRequestsAtOnceCostOneRun) {
    FakeTool tool;
    PlotCache cache{.cli = KicadCli{(tool.dir / "kicad-cli").string(), "9.0.8", std::chrono::seconds(10)}};
    // Sized before the threads start and not resized later, so the reference each thread holds to
    // its own slot stays valid and no two threads write to the same one.
    std::vector<std::shared_ptr<const LayerPlots>> answers(11);
    std::vector<std::thread> requests;
    for (auto& answer : answers)
        requests.emplace_back([&cache, &answer] { answer = cached_plots(cache, "(kicad_pcb)", table_layers()); });
    // The answers and the run count may be read only after every thread has been joined.
    for (auto& request : requests) request.join();
    EXPECT_EQ(tool.runs(), 1u);
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer->ok());
        EXPECT_EQ(answer->value().size(), 2u);  // the layers without a file are left out
        EXPECT_EQ(answer->value().at("F.Cu"), "<svg><path d=\"M 0,0 1,1 Z\"/></svg>\n");
    }
    cached_plots(cache, "(kicad_pcb)", table_layers());
    EXPECT_EQ(tool.runs(), 1u);  // still cached
    // One added space is enough for a new run: the key comes from the bytes of the text, not from
    // what the board means.
    cached_plots(cache, "(kicad_pcb )", table_layers());
    EXPECT_EQ(tool.runs(), 2u);  // another board
}

TEST(PlotCache, TheLeastRecentlyUsedBoardGoesFirst) {
    FakeTool tool;
    PlotCache cache{.cli = KicadCli{(tool.dir / "kicad-cli").string(), "9.0.8", std::chrono::seconds(10)},
                    .capacity = 2};
    // With room for two, boards 1 and 2 fill the cache. Asking for 1 again costs no run but leaves
    // 2 as the oldest in use, so 3 pushes out 2. Board 1 is then still served at 3 runs, and 2
    // needs a fourth. Dropping by order of arrival would lose board 1 instead, and the fifth step
    // would show 4.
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
    // /bin/false ignores its arguments and exits with 1, which is the code the message below must
    // carry.
    PlotCache cache{.cli = KicadCli{"/bin/false", "9.0.8", std::chrono::seconds(10)}};
    const auto first = cached_plots(cache, "(kicad_pcb)", table_layers());
    ASSERT_FALSE(first->ok());
    EXPECT_EQ(first->error().message, "kicad-cli could not plot the board (exit 1)");
    // The entries are read under the cache's own lock. The caller's shared pointer keeps the error
    // alive although the cache holds no entry for it.
    std::lock_guard guard(cache.lock);
    EXPECT_TRUE(cache.entries.empty());
}

}  // namespace
}  // namespace lumo
