/*
 * Checks how output paths and display names are derived from an input path, with odd names and
 * paths without a file name among the cases.
 */
#include <gtest/gtest.h>

#include "cli/paths.h"

namespace lumo {
namespace {

TEST(WithExtension, ReplacesOrAppendsOnTheFinalComponent) {
    // The last dot of the final component counts, so a.b.svg keeps a.b and the dot in dir.d is
    // left alone. A leading dot belongs to the name. Paths without a file name come back
    // unchanged.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"out.svg", "meta.json", "out.meta.json"},
        {"out", "meta.json", "out.meta.json"},
        {"a.b.svg", "meta.json", "a.b.meta.json"},
        {".svg", "meta.json", ".svg.meta.json"},
        {"dir.d/out", "meta.json", "dir.d/out.meta.json"},
        {"boards/amp.kicad_pcb", "pcbview.html", "boards/amp.pcbview.html"},
        {"/tmp/s.svg", "embed.html", "/tmp/s.embed.html"},
        {"out.", "meta.json", "out.meta.json"},
        {"a/..", "meta.json", "a/.."},
        {"..", "meta.json", ".."},
        {"", "meta.json", ""},
        {"/", "meta.json", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(with_extension(c.path, c.extension), c.expected) << c.path;
}

TEST(DisplayName, FileStemElseBoard) {
    EXPECT_EQ(display_name("dir/amp.kicad_pcb"), "amp");
    EXPECT_EQ(display_name("x.kicad_pcb"), "x");
    EXPECT_EQ(display_name("a.b.kicad_pcb"), "a.b");
    EXPECT_EQ(display_name(".hidden"), ".hidden");
    EXPECT_EQ(display_name("noext"), "noext");
    EXPECT_EQ(display_name("dir/.."), "board");
    EXPECT_EQ(display_name(""), "board");
    // The byte 0xff never occurs in valid UTF-8, so this stem gives way to the fallback.
    EXPECT_EQ(display_name("bad\xff.kicad_pcb"), "board");
}

}  // namespace
}  // namespace lumo
