#include <gtest/gtest.h>

#include <string>

#include "pcb_draw/board_text.h"

namespace lumo {
namespace {

std::string drawn(const BoardText& text) {
    std::string out;
    append_board_text(out, text);
    return out;
}

BoardText text_at(std::string_view text, double x = 0, double y = 0, double height = 1) {
    return BoardText{.text = std::string(text), .bold = false, .side = 'F', .anchor = "middle", .x = x, .y = y, .angle = 0, .height = height, .layer = "F.SilkS"};
}

TEST(BoardText, WholeFragmentOfASingleLine) {
    EXPECT_EQ(drawn(text_at("R1", 10, 20)),
              "<g transform=\"rotate(-0.00 10.000 20.000)\" style=\"pointer-events:none\">"
              "<rect x=\"9.213\" y=\"19.328\" width=\"1.575\" height=\"1.344\" rx=\"0.231\" fill=\"#ffffff\"/>"
              "<text x=\"10.000\" y=\"20.000\" text-anchor=\"middle\" dominant-baseline=\"central\" font-size=\"1.050\" "
              "font-weight=\"600\" fill=\"#161b22\" font-family=\"ui-sans-serif,system-ui,sans-serif\">"
              "<tspan x=\"10.000\" dy=\"-0.000\">R1</tspan></text></g>");
}

TEST(BoardText, FontSizeHasAFloor) {
    EXPECT_NE(drawn(text_at("x", 0, 0, 0.1)).find("font-size=\"0.400\""), std::string::npos);
}

TEST(BoardText, StoredLineBreaksMakeTspans) {
    const std::string two = drawn(text_at("AB\\nC"));
    EXPECT_NE(two.find("<tspan x=\"0.000\" dy=\"-0.588\">AB</tspan><tspan x=\"0.000\" dy=\"1.176\">C</tspan>"),
              std::string::npos);
    // a trailing separator gives a last, empty line
    const std::string trailing = drawn(text_at("A\\n"));
    EXPECT_NE(trailing.find("dy=\"1.176\"></tspan>"), std::string::npos);
}

TEST(BoardText, EscapesTextButCountsUnescapedCodePoints) {
    const std::string f = drawn(text_at("<é"));
    EXPECT_NE(f.find(">&lt;é</tspan>"), std::string::npos);
    // two code points at font size 1.05: 0.58*1.05*2 + 0.34*1.05
    EXPECT_NE(f.find("width=\"1.575\""), std::string::npos);
}

TEST(BoardText, AnchorsBoldBackSideAndRotation) {
    BoardText t = text_at("AB", 3, 4);
    t.anchor = "start";
    t.bold = true;
    t.side = 'B';
    t.angle = 90;
    const std::string f = drawn(t);
    EXPECT_EQ(f.rfind("<g transform=\"translate(6.000 0) scale(-1 1) rotate(-90.00 3.000 4.000)\"", 0), 0u);
    EXPECT_NE(f.find("x=\"2.832\""), std::string::npos);  // x - 0.16 * fs
    EXPECT_NE(f.find("font-weight=\"700\""), std::string::npos);
    EXPECT_NE(f.find("fill=\"#c8ccd2\"/><text"), std::string::npos);
    t.anchor = "end";
    EXPECT_NE(drawn(t).find("x=\"1.593\""), std::string::npos);  // x - w + p
}

// The same text draws the same bytes every time, also in a long-running server.
TEST(BoardText, SameTextSameFragment) {
    EXPECT_EQ(drawn(text_at("a")), drawn(text_at("a")));
}

TEST(CopperText, LettersInTheLayerColourSizedLikeKiCads) {
    BoardText t = text_at("AB\\nC", 10, 20);
    t.height = 1.44;
    t.width = 2;
    t.side = 'B';
    EXPECT_EQ(render_copper_text(t, "#4b7bd0"),
              "<g transform=\"translate(20.000 0) scale(-1 1) rotate(-0.00 10.000 20.000)\" style=\"pointer-events:none\">"
              "<text x=\"10.000\" y=\"20.000\" text-anchor=\"middle\" dominant-baseline=\"central\" font-size=\"2.000\" "
              "font-weight=\"400\" fill=\"#4b7bd0\" font-family=\"ui-sans-serif,system-ui,sans-serif\">"
              "<tspan x=\"10.000\" dy=\"-1.120\" textLength=\"3.320\" lengthAdjust=\"spacingAndGlyphs\">AB</tspan>"
              "<tspan x=\"10.000\" dy=\"2.240\" textLength=\"1.660\" lengthAdjust=\"spacingAndGlyphs\">C</tspan>"
              "</text></g>");
}

}  // namespace
}  // namespace lumo
