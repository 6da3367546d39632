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

std::string plate(const BoardText& text) {
    std::string out;
    append_text_plate(out, text, text_plate(text));
    return out;
}

BoardText text_at(std::string_view text, double x = 0, double y = 0, double height = 1) {
    return BoardText{.text = std::string(text), .bold = false, .side = 'F', .anchor = "middle", .x = x, .y = y, .angle = 0, .height = height, .layer = "F.SilkS"};
}

// A single line is the text element's own content. Its plate (1.575 wide,
// 1.344 high, corners of 0.231) is drawn by the layer beneath: the rectangle
// 0.231 inside it, stroked 0.462 wide with round joins.
TEST(BoardText, WholeFragmentOfASingleLine) {
    EXPECT_EQ(drawn(text_at("R1", 10, 20)),
              "<text transform=\"rotate(-0.00 10.000 20.000)\" pointer-events=\"none\" x=\"10.000\" y=\"20.000\" "
              "text-anchor=\"middle\" dominant-baseline=\"central\" font-size=\"1.050\" font-weight=\"600\" "
              "fill=\"#161b22\">R1</text>");
    EXPECT_EQ(plate(text_at("R1", 10, 20)), "M9.444 19.559L10.556 19.559L10.556 20.441L9.444 20.441Z");
    EXPECT_DOUBLE_EQ(text_plate(text_at("R1", 10, 20)).radius, 0.22 * 1.05);
}

// The plate goes where the text's transform puts it: turned about the
// anchor, and on the back mirrored about its x.
TEST(BoardText, PlateTurnsAndMirrorsWithItsText) {
    BoardText t = text_at("R1", 10, 20);
    t.angle = 90;  // a quarter turn counter-clockwise on screen: the plate stands upright
    EXPECT_EQ(plate(t), "M9.559 20.556L9.559 19.444L10.441 19.444L10.441 20.556Z");
    t.side = 'B';
    t.angle = 0;
    EXPECT_EQ(plate(t), "M10.556 19.559L9.444 19.559L9.444 20.441L10.556 20.441Z");
    t.angle = 30;  // mirrored after the turn: the same plate with every x taken to 20 - x
    EXPECT_EQ(plate(t), "M10.702 19.896L9.739 19.340L9.298 20.104L10.261 20.660Z");
    t.side = 'F';
    EXPECT_EQ(plate(t), "M9.298 19.896L10.261 19.340L10.702 20.104L9.739 20.660Z");
}

TEST(BoardText, FontSizeHasAFloor) {
    EXPECT_NE(drawn(text_at("x", 0, 0, 0.1)).find("font-size=\"0.400\""), std::string::npos);
}

TEST(BoardText, StoredLineBreaksMakeTspans) {
    const std::string two = drawn(text_at("AB\nC"));
    EXPECT_NE(two.find("<tspan x=\"0.000\" dy=\"-0.588\">AB</tspan><tspan x=\"0.000\" dy=\"1.176\">C</tspan>"),
              std::string::npos);
    // a trailing separator gives a last, empty line
    const std::string trailing = drawn(text_at("A\n"));
    EXPECT_NE(trailing.find("dy=\"1.176\"></tspan>"), std::string::npos);
}

TEST(BoardText, EscapesTextButCountsUnescapedCodePoints) {
    const std::string f = drawn(text_at("<é"));
    EXPECT_NE(f.find(">&lt;é</text>"), std::string::npos);
    // two code points at font size 1.05: 0.58*1.05*2 + 0.34*1.05, as wide as R1's plate
    EXPECT_EQ(plate(text_at("<é")), plate(text_at("R1")));
}

TEST(BoardText, AnchorsBoldBackSideAndRotation) {
    BoardText t = text_at("AB", 3, 4);
    t.anchor = "start";
    t.bold = true;
    t.side = 'B';
    t.angle = 90;
    const std::string f = drawn(t);
    EXPECT_EQ(f.rfind("<text transform=\"translate(6.000 0) scale(-1 1) rotate(-90.00 3.000 4.000)\"", 0), 0u);
    EXPECT_NE(f.find("text-anchor=\"start\""), std::string::npos);
    EXPECT_NE(f.find("font-weight=\"700\""), std::string::npos);
    // the plate's left edge x - 0.16 * fs = 2.832, less its corner 0.231, lies turned at y 4 + 0.168 - 0.231
    EXPECT_NE(plate(t).find(" 3.937"), std::string::npos);
    t.anchor = "end";  // x - w + p = 1.593: 1.407 from the anchor, less the corner
    EXPECT_NE(plate(t).find(" 5.176"), std::string::npos);
}

// The same text draws the same bytes every time, also in a long-running server.
TEST(BoardText, SameTextSameFragment) {
    EXPECT_EQ(drawn(text_at("a")), drawn(text_at("a")));
}

TEST(CopperText, LettersInTheLayerColourSizedLikeKiCads) {
    BoardText t = text_at("AB\nC", 10, 20);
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
