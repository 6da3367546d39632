// Texts full of blocks and tags that never end, at sizes where searching each
// of them to the end of the text again takes minutes (the test's time-out in
// CMake stops that) and a linear reading a fraction of a second. Each case
// checks that the items around the unterminated ones are still read right.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kicad/layer_postprocess.h"
#include "read_model.h"
#include "sch/schematic_reader.h"

namespace lumo {
namespace {

constexpr std::size_t kRepeats = 200000;

std::string repeated(std::string_view item, std::size_t times = kRepeats) {
    std::string text;
    text.reserve(item.size() * times);
    for (std::size_t i = 0; i < times; ++i) text.append(item);
    return text;
}

TEST(UnterminatedBlocks, BoardWithUnterminatedViasAndFootprints) {
    const std::string text =
        "(kicad_pcb (version 20240108)\n" + repeated("(via (at 1 2) ") +
        repeated("(footprint \"R\" (layer \"F.Cu\") (at 1 2) (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")) ") +
        "(footprint \"C\" (layer \"F.Cu\") (at 5 6) (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")))"
        "(via (at 7 8) (size 0.6) (drill 0.3))";
    // Each unterminated item runs to the end of the text, so nothing after the first is a board item.
    const BoardModel model = lumo::testing::read_model(text);
    EXPECT_TRUE(model.vias.empty() && model.components.empty() && model.pads.empty());
}

TEST(UnterminatedBlocks, SchematicWithUnterminatedSymbols) {
    const std::string text = "(kicad_sch (version 20231120) (lib_symbols)\n" +
                             repeated("(symbol (lib_id \"Device:R\") (at 1 2 0) (property \"Reference\" \"R1\" (at 0 0 0)) ") +
                             "(symbol (lib_id \"Device:C\") (at 3 4 0) (property \"Reference\" \"C1\" (at 0 0 0)))";
    const auto read = read_schematic(text);
    ASSERT_TRUE(read.ok());
    // The first unterminated symbol holds the rest of the text, so nothing is
    // placed, and reading it is one pass instead of a search to the end per symbol.
    EXPECT_TRUE(read.value().model.placed.empty());
    EXPECT_EQ(read.value().warnings,
              std::vector<std::string>{"the schematic text ends inside the item at line 2: it is left out, with what follows"});
}

TEST(UnterminatedTags, PathsWithoutEndOnACopperLayer) {
    const std::string paths = repeated("<path d=\"M1,2\" ");
    const ExportLayer copper{"F.Cu", "copperF", 'F'};
    const auto unchanged = postprocess_layer("<svg>" + paths + "</svg>", copper);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->svg, paths);

    // With a real tag at the end, the first "<path" runs to its ">": one tag,
    // filled, with many commas, so its opacity is turned down.
    const std::string last = "<path style=\"fill:#C83434;fill-opacity:1.0000\" d=\"M1,2\"/>";
    const auto softened = postprocess_layer("<svg>" + paths + last + "</svg>", copper);
    ASSERT_TRUE(softened);
    EXPECT_EQ(softened->svg, paths + "<path style=\"fill:#C83434;fill-opacity:0.28\" d=\"M1,2\"/>");
}

}  // namespace
}  // namespace lumo
