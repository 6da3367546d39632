#include <gtest/gtest.h>

#include <string>

#include "pcb_read/board_scanner.h"

namespace lumo {
namespace {

BoardModel scan_footprint(const std::string& block) { return scan_board("(kicad_pcb " + block + ")"); }

TEST(Footprint, PlacementTurnsPadPositionsButKeepsPadAngles) {
    const BoardModel m = scan_footprint(R"((footprint "lib:X" (layer "F.Cu") (at 100 50 90)
        (property "Reference" "U1")
        (pad "1" smd rect (at 1 0) (size 2 1) (net 3 "A"))
        (pad "2" thru_hole circle (at 0 0 90) (size 1.6 1.6) (drill 0.8))
        (pad "3" thru_hole oval (at 0 1) (size 1 2) (drill oval 0.6 1.2))))");
    ASSERT_EQ(m.pads.size(), 3u);
    const Pad& p1 = m.pads[0];
    EXPECT_NEAR(p1.x, 100, 1e-9);
    EXPECT_NEAR(p1.y, 49, 1e-9);
    EXPECT_EQ(p1.rotation, 0.0);  // the file stores a pad's angle already turned with its footprint
    EXPECT_EQ(p1.reference, "U1");
    EXPECT_EQ(p1.number, "1");
    EXPECT_EQ(p1.pad_type, "smd");
    EXPECT_EQ(p1.shape, "rect");
    EXPECT_EQ(p1.width, 2.0);
    EXPECT_EQ(p1.height, 1.0);
    EXPECT_EQ(p1.drill, 0.0);
    EXPECT_EQ(p1.side, 'F');
    EXPECT_EQ(p1.net, 3u);
    EXPECT_EQ(m.pads[1].rotation, 90.0);
    EXPECT_EQ(m.pads[1].drill, 0.8);
    EXPECT_EQ(m.pads[1].drill_height, 0.8);
    EXPECT_EQ(m.pads[2].drill, 0.6);
    EXPECT_EQ(m.pads[2].drill_height, 1.2);
    ASSERT_EQ(m.components.size(), 1u);
    EXPECT_EQ(m.components[0].pad_count, 3u);
    EXPECT_EQ(m.components[0].side, "top");
}

TEST(Footprint, WithoutAtGroupContributesNothing) {
    const BoardModel m = scan_footprint(R"((footprint "lib:X" (layer "F.Cu")
        (property "Reference" "U1") (fp_line (start 0 0) (end 1 1) (layer "F.SilkS"))
        (pad "1" smd rect (size 1 1))))");
    EXPECT_TRUE(m.components.empty());
    EXPECT_TRUE(m.pads.empty());
    EXPECT_TRUE(m.silk_front.empty());
}

TEST(Footprint, PropertiesByExactOrCaseFreeName) {
    const BoardModel m = scan_footprint(R"((footprint "Lib:Fallback" (at 1 2)
        (property "reference" "no") (property "Reference" "R7") (property "value" "no") (property "Value" "10k")
        (property "mpn" "FIRST") (property "Manufacturer Part Number" "SECOND")
        (property "lcsc" "C1") (property "JLCPCB" "C2") (property "Footprint" "")))");
    ASSERT_EQ(m.components.size(), 1u);
    const Component& c = m.components[0];
    EXPECT_EQ(c.reference, "R7");
    EXPECT_EQ(c.value, "10k");
    EXPECT_EQ(c.mpn, "SECOND");
    EXPECT_EQ(c.lcsc, "C2");
    EXPECT_EQ(c.footprint, "Lib:Fallback");  // empty Footprint property: the library identifier
    EXPECT_EQ(c.x, 1.0);
    EXPECT_EQ(c.y, 2.0);
}

TEST(Footprint, BoundingBoxUsesFullPadSizesAndSkipsPadsWithoutTwoSizes) {
    const BoardModel m = scan_footprint(R"((footprint "a" (at 10 20)
        (pad "1" smd rect (at 0 0) (size 2 1))
        (pad "" np_thru_hole circle (at 50 50) (size 3 3) (drill 3))
        (pad "2" smd circle (at 40 40) (size 1.5))) (footprint "b" (at 10 20)))");
    ASSERT_EQ(m.components.size(), 2u);
    EXPECT_EQ(m.components[0].bbox, (std::array<double, 4>{8, 19, 63, 73}));
    EXPECT_EQ(m.components[0].pad_count, 2u);
    EXPECT_EQ(m.components[1].bbox, (std::array<double, 4>{9.5, 19.5, 10.5, 20.5}));
    EXPECT_EQ(m.components[1].pad_count, 0u);
    ASSERT_EQ(m.pads.size(), 2u);
    EXPECT_EQ(m.pads[1].number, "");  // an unnamed pad is a pad like any other
}

TEST(Footprint, StrokesRouteByLayerWordAndFootprintSide) {
    const BoardModel m = scan_footprint(R"((footprint "back" (layer "B.Cu") (at 0 0)
        (fp_line (start 0 0) (end 1 0) (layer "F.Fab"))
        (fp_line (start 0 0) (end 1 0) (layer "B.SilkS.Fab"))
        (fp_rect (start 0 0) (end 2 1) (stroke (width 0.05)) (layer "B.CrtYd"))
        (fp_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (layer "B.SilkS"))
        (fp_poly (pts (xy 0 0)) (layer "B.SilkS"))
        (fp_line (start 0 0) (end 1 0) (layer "Cmts.User"))
        (pad "1" smd rect (at 0 0) (size 1 1)))
      (footprint "front" (layer "F.Cu") (at 0 0)
        (fp_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (layer "F.Fab"))
        (fp_circle (center 1 1) (end 1 1.5) (layer "F.SilkS"))
        (fp_arc (start 0 0) (mid 1 1) (end 2 0) (layer "F.CrtYd"))))");
    ASSERT_EQ(m.fab_back.size(), 2u);  // a front fabrication layer still goes to the back list; Fab before SilkS
    EXPECT_EQ(m.fab_back[0].width, 0.12);
    ASSERT_EQ(m.crtyd_back.size(), 1u);
    EXPECT_EQ(m.crtyd_back[0].path, "M0.000 0.000 L2.000 0.000 L2.000 1.000 L0.000 1.000 Z");
    EXPECT_EQ(m.crtyd_back[0].width, 0.05);
    ASSERT_EQ(m.silk_back.size(), 1u);
    EXPECT_TRUE(m.silk_back[0].filled);
    EXPECT_EQ(m.silk_back[0].path, "M0.000 0.000 L1.000 0.000 L1.000 1.000 Z");
    ASSERT_EQ(m.fab_front.size(), 1u);
    EXPECT_FALSE(m.fab_front[0].filled);
    ASSERT_EQ(m.silk_front.size(), 1u);
    EXPECT_EQ(m.silk_front[0].path, "M 0.500 1.000 A 0.500 0.500 0 1 0 1.500 1.000 A 0.500 0.500 0 1 0 0.500 1.000");
    ASSERT_EQ(m.crtyd_front.size(), 1u);
    EXPECT_EQ(m.pads[0].side, 'B');
    EXPECT_EQ(m.components[0].side, "bottom");
    EXPECT_EQ(m.components[1].side, "top");
}

TEST(Footprint, TextRules) {
    const BoardModel m = scan_footprint(R"((footprint "x" (layer "B.Cu") (at 10 10 90)
        (property "Reference" "R7" (at 0 -2 90) (layer "B.SilkS"))
        (property "Value" "10k" (at 0 2 90) (layer "B.Fab"))
        (fp_text user "${REFERENCE}" (at 1 0 0) (layer "F.SilkS") (effects (justify left)))
        (fp_text user "   " (at 0 0) (layer "B.SilkS"))
        (fp_text user "fab" (at 0 0) (layer "B.Fab"))
        (fp_text value "hidden" (at 0 0) (layer "B.SilkS") (hide yes))
        (fp_text user "bare" (at 0 0) (layer "B.SilkS") hide (effects (font (size 1 1))))
        (fp_text user "${REFERENCE}-x" (at 0 0 10 unlocked) (layer "B.SilkS" knockout) (effects (font (bold yes))))
        (fp_text user "turned" (at 0 0 270) (layer "F.SilkS"))))");
    ASSERT_EQ(m.silk_texts.size(), 4u);
    const BoardText& front = m.silk_texts[0];  // the text's own layer decides the side
    EXPECT_EQ(front.text, "R7");
    EXPECT_EQ(front.side, 'F');
    EXPECT_DOUBLE_EQ(front.x, 10);
    EXPECT_DOUBLE_EQ(front.y, 9);
    EXPECT_DOUBLE_EQ(front.angle, 0);   // the text's own angle, already turned with the footprint
    EXPECT_EQ(front.anchor, "middle");  // justify is not read
    const BoardText& back = m.silk_texts[1];
    EXPECT_EQ(back.text, "R7-x");
    EXPECT_EQ(back.side, 'B');
    EXPECT_DOUBLE_EQ(back.angle, 10);
    EXPECT_TRUE(back.bold);
    EXPECT_DOUBLE_EQ(m.silk_texts[2].angle, 90);  // upright: a quarter turn back rather than upside down
    // KiCad 8 and later: the reference property on a silkscreen layer is drawn, the value on Fab is not
    const BoardText& reference = m.silk_texts[3];
    EXPECT_EQ(reference.text, "R7");
    EXPECT_EQ(reference.side, 'B');
    EXPECT_DOUBLE_EQ(reference.x, 8);
    EXPECT_DOUBLE_EQ(reference.y, 10);
    EXPECT_DOUBLE_EQ(reference.angle, 90);
}

TEST(Footprint, KiCad6TextsNameThePart) {
    const BoardModel m = scan_footprint(R"((footprint "Resistor_SMD:R_0603" (layer "F.Cu") (at 5 5)
        (fp_text reference "R3" (at 0 -1.4) (layer "F.SilkS") (effects (font (size 1 1))))
        (fp_text value "4k7" (at 0 1.4) (layer "F.Fab") hide (effects (font (size 1 1))))
        (pad "1" smd rect (at -0.8 0) (size 0.8 0.9) (layers "F.Cu"))))");
    ASSERT_EQ(m.components.size(), 1u);
    EXPECT_EQ(m.components[0].reference, "R3");
    EXPECT_EQ(m.components[0].value, "4k7");
    ASSERT_EQ(m.pads.size(), 1u);
    EXPECT_EQ(m.pads[0].reference, "R3");
    ASSERT_EQ(m.silk_texts.size(), 1u);
    EXPECT_EQ(m.silk_texts[0].text, "R3");

    // a property wins over the old text
    const BoardModel both = scan_footprint(R"((footprint "x" (at 0 0)
        (property "Reference" "R9") (fp_text reference "R3" (at 0 0) (layer "F.Fab"))))");
    EXPECT_EQ(both.components[0].reference, "R9");
}

// The part's fields are every match of the property and text patterns in the
// whole footprint, non-overlapping, wherever the items stand: inside another
// item of their kind, or inside the quoted text of an earlier match.
TEST(Footprint, FieldsAreFoundAsTheWholeFootprintIsSearched) {
    struct Case {
        const char* items;
        const char* reference;
        const char* value;
    };
    const Case cases[] = {
        {R"((property "Reference" "R1") (property "Value" "1k"))", "R1", "1k"},
        // a property inside a property, a text inside a text
        {R"((property "Description" "d" (property "Reference" "R2")))", "R2", ""},
        {R"((fp_text reference "R3" (at 0 0) (fp_text value "V3" (at 0 0))))", "R3", "V3"},
        // the value's quoted text runs over a ")" and the next property's head: that property is part of it
        {R"((property "Reference" "x) (property "Value" "y"))", "x) (property ", ""},
        {R"((fp_text reference "a) (fp_text value "b" (at 0 0)))", "a) (fp_text value ", ""},
        // a head not followed by white space begins no match
        {R"((property(x) (property "Reference" "R4"))", "R4", ""},
    };
    for (const Case& c : cases) {
        const BoardModel m = scan_footprint(std::string("(footprint \"f\" (at 0 0) ") + c.items + ")");
        ASSERT_EQ(m.components.size(), 1u) << c.items;
        EXPECT_EQ(m.components[0].reference, c.reference) << c.items;
        EXPECT_EQ(m.components[0].value, c.value) << c.items;
    }
}

}  // namespace
}  // namespace lumo
