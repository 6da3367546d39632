// Pads as the footprint reader finds them: number, angle, sides, drill and
// offset, shape parameters and custom primitives, each from a few lines of
// board text.
#include <gtest/gtest.h>

#include <string>

#include "pcb_read/board_scanner.h"

namespace lumo {
namespace {

// The single pad of a footprint on `side` ("F.Cu" or "B.Cu") at (10 20),
// turned by `angle`.
Pad only_pad(const std::string& pad, const std::string& side = "F.Cu", const std::string& angle = "0") {
    // The last two parentheses close the footprint and the board, so `pad` must be one balanced
    // block.
    const BoardModel m = scan_board("(kicad_pcb (footprint \"x\" (layer \"" + side + "\") (at 10 20 " + angle +
                                    ") (property \"Reference\" \"U1\") " + pad + "))");
    // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is reported
    // here and the test goes on. An empty model then yields a default Pad, since front() on an
    // empty vector is undefined.
    EXPECT_EQ(m.pads.size(), 1u) << pad;
    return m.pads.empty() ? Pad{} : m.pads.front();
}

TEST(PadReader, NumbersMayBeEmptyQuotedOrBare) {
    // Each head leaves its parenthesis open; the loop adds the fields and closes it.
    const struct {
        const char* head;
        const char* number;
    } cases[] = {
        {R"((pad "" np_thru_hole circle)", ""},
        {R"((pad "1" smd rect)", "1"},
        {R"((pad "A1" smd rect)", "A1"},
        {R"((pad 1 smd rect)", "1"},
        {R"((pad "A 1" smd rect)", "A 1"},  // quoted numbers may hold spaces
    };
    for (const auto& c : cases) {
        const Pad pad = only_pad(std::string(c.head) + " (at 0 0) (size 1 1) (layers \"F.Cu\"))");
        EXPECT_EQ(pad.number, c.number) << c.head;
        EXPECT_EQ(pad.reference, "U1") << c.head;
    }
}

TEST(PadReader, PositionTurnsWithTheFootprintButTheAngleIsThePadsOwn) {
    // The footprint's turn of 90 takes the pad's (1 0) to (0 -1) on the downward y axis, giving
    // (10 19). Rounding in the turn calls for EXPECT_NEAR. The angle stays 135, not 225, and is 0
    // when the pad writes none.
    const Pad turned = only_pad(R"((pad "1" smd rect (at 1 0 135) (size 2 1) (layers "F.Cu")))", "F.Cu", "90");
    EXPECT_NEAR(turned.x, 10, 1e-9);
    EXPECT_NEAR(turned.y, 19, 1e-9);
    EXPECT_EQ(turned.rotation, 135.0);
    const Pad plain = only_pad(R"((pad "1" smd rect (at 1 0) (size 2 1) (layers "F.Cu")))", "F.Cu", "90");
    EXPECT_EQ(plain.rotation, 0.0);
}

TEST(PadReader, SidesComeFromThePadsOwnLayers) {
    // Copper on just one outer layer decides the side, even against the footprint; copper on both
    // or on neither leaves it to the footprint. Inner layers do not count as outer copper. A name
    // must match as a whole, so F.CuX is not F.Cu.
    const struct {
        const char* layers;
        const char* footprint_side;
        bool front, back;
        char side;
        bool outer_copper;
    } cases[] = {
        {R"("*.Cu" "*.Mask")", "B.Cu", true, true, 'B', true},
        {R"("*.Cu" "*.Mask")", "F.Cu", true, true, 'F', true},
        {R"("F.Cu" "In1.Cu" "B.Cu")", "F.Cu", true, true, 'F', true},
        {R"("B.Cu" "B.Mask")", "F.Cu", false, true, 'B', true},
        {R"("F.Cu" "F.Paste" "F.Mask")", "B.Cu", true, false, 'F', true},
        {R"(F.Cu F.Mask)", "B.Cu", true, false, 'F', true},
        {R"("F.Paste")", "B.Cu", false, true, 'B', false},  // no outer copper: the footprint's side
        {R"("In1.Cu" "In2.Cu")", "F.Cu", true, false, 'F', false},
        {R"("F.CuX")", "B.Cu", false, true, 'B', false},
    };
    for (const auto& c : cases) {
        // The pad is plated and larger than its drill in each row, so the hole has no say in
        // whether there is copper.
        const std::string text = std::string(R"((pad "1" thru_hole circle (at 0 0) (size 1 1) (drill 0.5) (layers )") +
                                 c.layers + "))";
        const Pad pad = only_pad(text, c.footprint_side);
        EXPECT_EQ(pad.on_front, c.front) << c.layers << " on " << c.footprint_side;
        EXPECT_EQ(pad.on_back, c.back) << c.layers << " on " << c.footprint_side;
        EXPECT_EQ(pad.side, c.side) << c.layers << " on " << c.footprint_side;
        EXPECT_EQ(pad.outer_copper, c.outer_copper) << c.layers << " on " << c.footprint_side;
    }
}

TEST(PadReader, UnplatedHolesThatCoverTheirPadHaveNoCopper) {
    // Copper goes when an unplated drill is at least the pad's size in both directions, has its
    // outline and is not offset. A drill of 2 by 2.5 in a 2 by 3 oval leaves a rim, a round drill
    // of 3 in a 3 by 3 rect leaves the corners, and an offset of 0.5 uncovers one edge.
    const struct {
        const char* fields;
        bool copper;
    } cases[] = {
        {"np_thru_hole circle (at 0 0) (size 3 3) (drill 3)", false},
        {"np_thru_hole circle (at 0 0) (size 3 3) (drill 3.2)", false},
        {"np_thru_hole circle (at 0 0) (size 4 4) (drill 3)", true},
        {"np_thru_hole circle (at 0 0) (size 3 3) (drill 3 (offset 0.5 0))", true},
        {"np_thru_hole oval (at 0 0) (size 2 3) (drill oval 2 3)", false},
        {"np_thru_hole oval (at 0 0) (size 2 3) (drill oval 2 2.5)", true},
        {"np_thru_hole rect (at 0 0) (size 3 3) (drill 3)", true},
        {"thru_hole circle (at 0 0) (size 3 3) (drill 3)", true},
    };
    for (const auto& c : cases) {
        // The layers name copper on both sides, so false flags can come from the hole alone. The
        // footprint is on the back to show that `side` follows it even without copper.
        const Pad pad = only_pad(std::string("(pad \"\" ") + c.fields + " (layers \"*.Cu\" \"*.Mask\"))", "B.Cu");
        EXPECT_EQ(pad.outer_copper, c.copper) << c.fields;
        EXPECT_EQ(pad.on_front, c.copper) << c.fields;
        EXPECT_EQ(pad.on_back, c.copper) << c.fields;
        EXPECT_EQ(pad.side, 'B') << c.fields;
    }
}

TEST(PadReader, DrillSizesAndOffset) {
    // One drill number serves for both sizes, with or without oval. The offset is read even when
    // no number comes before it, as on an smd pad, and the sizes then stay 0.
    const struct {
        const char* fields;
        double drill, drill_height, offset_x, offset_y;
    } cases[] = {
        {"thru_hole circle (at 0 0) (size 2 2) (drill 0.8)", 0.8, 0.8, 0, 0},
        {"thru_hole oval (at 0 0) (size 2 3) (drill oval 0.6 1.2)", 0.6, 1.2, 0, 0},
        {"thru_hole oval (at 0 0) (size 2 3) (drill oval 1)", 1, 1, 0, 0},
        {"thru_hole rect (at 0 0) (size 2 2) (drill 1 (offset 0.5 -0.25))", 1, 1, 0.5, -0.25},
        {"thru_hole oval (at 0 0) (size 2 3) (drill oval 0.5 1 (offset 0 0.4))", 0.5, 1, 0, 0.4},
        {"smd rect (at 0 0) (size 2 2) (drill (offset 0 0.3))", 0, 0, 0, 0.3},
        {"smd rect (at 0 0) (size 2 2)", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Pad pad = only_pad(std::string("(pad \"1\" ") + c.fields + " (layers \"*.Cu\"))");
        EXPECT_EQ(pad.drill, c.drill) << c.fields;
        EXPECT_EQ(pad.drill_height, c.drill_height) << c.fields;
        EXPECT_EQ(pad.offset_x, c.offset_x) << c.fields;
        EXPECT_EQ(pad.offset_y, c.offset_y) << c.fields;
    }
}

TEST(PadReader, ShapeParameters) {
    const Pad plain = only_pad(R"((pad "1" smd roundrect (at 0 0) (size 2 1) (layers "F.Cu")))");
    EXPECT_EQ(plain.roundrect_ratio, 0.25);
    EXPECT_EQ(plain.chamfer_ratio, 0.0);
    EXPECT_EQ(plain.chamfered, (std::array<bool, 4>{}));
    EXPECT_EQ(plain.anchor, "circle");
    // The corner words may come in another order than the flags: bottom_right sets the last slot
    // and top_left the first, the order the drawing uses.
    const Pad chamfered = only_pad(R"((pad "1" smd roundrect (at 0 0) (size 2 1) (layers "F.Cu")
        (roundrect_rratio 0.1) (chamfer_ratio 0.2) (chamfer bottom_right top_left)))");
    EXPECT_EQ(chamfered.roundrect_ratio, 0.1);
    EXPECT_EQ(chamfered.chamfer_ratio, 0.2);
    EXPECT_EQ(chamfered.chamfered, (std::array<bool, 4>{true, false, false, true}));
    const Pad trapezoid = only_pad(R"((pad "1" smd trapezoid (at 0 0) (size 2 1) (rect_delta 0.3 -0.4) (layers "F.Cu")))");
    EXPECT_EQ(trapezoid.delta_x, 0.3);
    EXPECT_EQ(trapezoid.delta_y, -0.4);
    const Pad custom = only_pad(R"((pad "1" smd custom (at 0 0) (size 1 1) (layers "F.Cu")
        (options (clearance outline) (anchor rect)) (primitives)))");
    EXPECT_EQ(custom.anchor, "rect");
    EXPECT_TRUE(custom.primitives.empty());
}

TEST(PadReader, CustomPrimitivesArePlacedAtTheCopperCentre) {
    // footprint at (10 20), pad at (1 0), copper offset (0.5 0): primitives around (11.5 20)
    const Pad pad = only_pad(R"((pad "1" smd custom (at 1 0 30) (size 1 1) (drill (offset 0.5 0)) (layers "F.Cu")
        (options (clearance outline) (anchor circle))
        (primitives
          (gr_rect (start -1 -1) (end 1 1) (width 0))
          (gr_arc (start -1 0) (mid 0 -1) (end 1 0) (width 0.2))
          (gr_circle (center 0 0) (end 0.5 0) (width 0.1) (fill none))
          (gr_circle (center 0 0) (end 0.5 0) (width 0.1) (fill solid))
          (gr_line (start -1 0) (end 1 0) (width 0.2))
          (gr_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (width 0.05) (fill yes))
          (gr_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (width 0.05)))))");
    // The turn stays on the pad and is not worked into the paths: the point (1 0) becomes (12.5
    // 20). The drawing turns anchor and primitives together, so turning them here too would do it
    // twice.
    EXPECT_EQ(pad.rotation, 30.0);
    // Primitives come out by kind, polygons, lines, circles, arcs, then rects, and in file order
    // within a kind. A circle is written as two half arcs, since an SVG arc whose ends meet draws
    // nothing. The polygon with no fill stays an outline, as its width of 0.05 can be seen.
    const std::vector<GraphicPath> expected{
        {"M11.500 20.000 L12.500 20.000 L12.500 21.000 Z", 0.05, true, {}},
        {"M11.500 20.000 L12.500 20.000 L12.500 21.000 Z", 0.05, false, {}},
        {"M 10.500 20.000 L 12.500 20.000", 0.2, false, {}},
        {"M 11.000 20.000 A 0.500 0.500 0 1 0 12.000 20.000 A 0.500 0.500 0 1 0 11.000 20.000", 0.1, false, {}},
        {"M 11.000 20.000 A 0.500 0.500 0 1 0 12.000 20.000 A 0.500 0.500 0 1 0 11.000 20.000", 0.1, true, {}},
        {"M 10.500 20.000 A 1.000 1.000 0 0 1 12.500 20.000", 0.2, false, {}},
        {"M10.500 19.000 L12.500 19.000 L12.500 21.000 L10.500 21.000 Z", 0, true, {}},  // no width: filled
    };
    // Fatal, because the loop indexes pad.primitives up to the expected count.
    ASSERT_EQ(pad.primitives.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pad.primitives[i].path, expected[i].path) << i;
        EXPECT_EQ(pad.primitives[i].width, expected[i].width) << i;
        EXPECT_EQ(pad.primitives[i].filled, expected[i].filled) << i;
    }
}

}  // namespace
}  // namespace lumo
