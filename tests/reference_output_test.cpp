// The program's drawings and metadata stay byte for byte what they were when
// the references in tests/fixtures/reference were saved: a hand-written board
// of unusual but valid writing (net names only, KiCad 6 texts, odd spacing,
// an unterminated tail), a generated board and a corpus board, each drawn by
// the program itself through the whole command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/child_process.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

const fs::path kReference = fs::path(LUMO_SOURCE_DIR) / "tests" / "fixtures" / "reference";

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first differing offset, so a failure points at the change.
std::string first_difference(const std::string& got, const std::string& want) {
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) + ", first difference at " +
           std::to_string(i) + ": ..." + got.substr(i > 40 ? i - 40 : 0, 80);
}

struct ReferenceCase {
    const char* name;   // the saved <name>.svg and <name>.meta.json
    fs::path board;
};

TEST(ReferenceOutput, RenderMatchesTheSavedOutputsByteForByte) {
    const ReferenceCase cases[] = {
        {"unusual", kReference / "unusual.kicad_pcb"},
        {"generated", kReference / "generated.kicad_pcb"},
        {"hexpansion", fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus" / "hexpansion" / "hexpansion.kicad_pcb"},
    };
    const fs::path work = fs::temp_directory_path() / ("lumo-reference-" + std::to_string(::getpid()));
    fs::create_directories(work);
    for (const auto& c : cases) {
        const fs::path out = work / (std::string(c.name) + ".svg");
        const ChildResult run = run_child(
            {.arguments = {LUMO_BINARY, "render", "--file", c.board.string(), "--out", out.string(), "--meta"},
             .environment = {"KICAD_CLI=/nonexistent", "KICAD_SERVICE_API="}},
            std::chrono::seconds(60));
        ASSERT_EQ(run.end, ChildEnd::exited) << c.name;
        ASSERT_EQ(run.code, 0) << c.name << "\n" << run.err;
        for (const char* extension : {".svg", ".meta.json"}) {
            const std::string got = read_all(work / (std::string(c.name) + extension));
            const std::string want = read_all(kReference / (std::string(c.name) + extension));
            ASSERT_FALSE(want.empty()) << c.name << extension;
            EXPECT_TRUE(got == want) << c.name << extension << ": " << first_difference(got, want);
        }
    }
    fs::remove_all(work);
}

}  // namespace
}  // namespace lumo
