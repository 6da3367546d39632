/*
 * Feeds small hand-written boards to scan_board and compares the returned BoardModel with expected
 * list sizes, coordinates, path strings and defaults. The boards mix well-formed items with near
 * misses, such as longer keywords or missing points, so a size check also shows what was skipped.
 * Where a list is then indexed, an ASSERT on its size comes first, because it ends the test before
 * an element that is not there could be read. The later tests call cut_blocks, check_board_format
 * and shape_filled directly. No state is shared between tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "pcb_read/board_format.h"
#include "pcb_read/board_scanner.h"
#include "pcb_read/board_structure.h"
#include "pcb_read/shape_reader.h"

namespace lumo {
namespace {

// Empty input is not an error for scan_board: it hands back a model by value, and the lists named
// here must have no entries.
TEST(ScanBoard, EmptyTextGivesEmptyModel) {
    const BoardModel m = scan_board("");
    EXPECT_TRUE(m.tracks.empty() && m.vias.empty() && m.track_arcs.empty() && m.pads.empty() &&
                m.zone_fills.empty() && m.edge.empty() && m.fab_front.empty() && m.fab_back.empty() &&
                m.silk_front.empty() && m.silk_back.empty() && m.crtyd_front.empty() && m.crtyd_back.empty() &&
                m.silk_texts.empty() && m.components.empty() && m.nets.empty());
}

TEST(ScanBoard, SegmentsWithDefaultsAndSkips) {
    // The first segment has no white space between its groups and must still be read. The third
    // has no end group, and "segments" is a longer word than the keyword. The two closing
    // parentheses on the last row close the end group and the last segment, so that segment is
    // whole but its end has one number, while the board itself stays open.
    const BoardModel m = scan_board(R"((kicad_pcb
        (segment(start 1 2)(end 3 4))
        (segment (start -1.5 2) (end 3 4) (width 0.25) (layer "B.Cu") (net 5))
        (segment (start 1 2) (width 0.2))
        (segments 3)
        (segment (start 1 2) (end 3
    ))");
    ASSERT_EQ(m.tracks.size(), 2u);
    EXPECT_EQ(m.tracks[0].layer, "");
    // The first segment gives no width or net, so 0.15 and 0 are the defaults; the second
    // overrides both.
    EXPECT_EQ(m.tracks[0].width, 0.15);
    EXPECT_EQ(m.tracks[0].net, 0u);
    EXPECT_EQ(m.tracks[0].x2, 3.0);
    EXPECT_EQ(m.tracks[1].x1, -1.5);
    EXPECT_EQ(m.tracks[1].width, 0.25);
    EXPECT_EQ(m.tracks[1].layer, "B.Cu");
    EXPECT_EQ(m.tracks[1].net, 5u);
}

TEST(ScanBoard, LineEndsAreTheFirstStartAndEndGroupsWhateverTheirOrder) {
    // Each row puts the groups in a different order or repeats one. In the second row (end 9 9)
    // comes before the start and still wins over the later (end 3 4), giving 1 2 9 9. In the
    // fourth, (start x) holds no numbers and is passed over for (start 5 6).
    const BoardModel m = scan_board(R"((kicad_pcb
        (segment (start 1 2) (end 3 4))
        (segment (end 9 9) (start 1 2) (end 3 4))
        (segment (start 1 2) (width 1) (end 3 4))
        (segment (start x) (start 5 6) (end 7 8))
        (segment (start 1 2)(end 3 4) (end 5 5))
    ))");
    ASSERT_EQ(m.tracks.size(), 5u);
    const double expected[][4] = {{1, 2, 3, 4}, {1, 2, 9, 9}, {1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 3, 4}};
    for (std::size_t i = 0; i < 5; ++i) {
        const Track& t = m.tracks[i];
        // The four coordinates are compared as one array, so a failure prints the whole line
        // together with its row index. Exact comparison works because small whole numbers have
        // exact double values.
        EXPECT_EQ((std::array<double, 4>{t.x1, t.y1, t.x2, t.y2}),
                  (std::array<double, 4>{expected[i][0], expected[i][1], expected[i][2], expected[i][3]}))
            << i;
    }
}

TEST(ScanBoard, ArcsViasAndZones) {
    const BoardModel m = scan_board(R"((kicad_pcb (net 0 "") (net 1 "GND")
        (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.2) (layer "F.Cu") (net 1))
        (via (at 10 20) (size 0.8) (drill 0.4) (layers "F.Cu" "B.Cu") (net 1))
        (via (at 1 2 unlocked))
        (via (at 3 4))
        (via_count 7)
        (zone (net 1) (net_name "GND")
          (polygon (pts (xy 0 0) (xy 9 9) (xy 9 0)))
          (filled_polygon (layer "B.Cu") (pts (xy 0 0) (xy 1 0) (xy 1 1)))
          (filled_polygon (layer "F.Cu") (pts (xy 0 0) (xy 1 0)))
          (filled_polygon (pts (xy 0 0) (xy 1 0) (xy 1 1)) (pts (xy 5 5) (xy 6 5) (xy 6 6) (xy 5 6))))
        (zone_connect 2)
        (gr_poly (pts (xy 0 0) (arc (start 0 0) (mid 1 1) (end 2 0))) (layer "Edge.Cuts"))
    ))");
    ASSERT_EQ(m.track_arcs.size(), 2u);
    // The points 0 0, 1 1 and 2 0 lie on a circle about 1 0, hence radius 1. The arc is exactly
    // half a turn, so the large-arc flag is 0, and passing through y = 1 with y pointing down
    // makes the sweep flag 0.
    EXPECT_EQ(m.track_arcs[0].path, "M 0.000 0.000 A 1.000 1.000 0 0 0 2.000 0.000");
    EXPECT_EQ(m.track_arcs[0].width, 0.2);
    EXPECT_EQ(m.track_arcs[0].net, 1u);
    // an arc inside a board polygon is read as copper with every default
    EXPECT_EQ(m.track_arcs[1].layer, "");
    EXPECT_EQ(m.track_arcs[1].width, 0.15);
    EXPECT_EQ(m.track_arcs[1].net, 0u);

    ASSERT_EQ(m.vias.size(), 3u);  // an at group may end with "unlocked"
    EXPECT_EQ(m.vias[0].size, 0.8);
    EXPECT_EQ(m.vias[0].drill, 0.4);
    EXPECT_EQ(m.vias[0].net, 1u);
    EXPECT_EQ(m.vias[1].x, 1);
    // A via without size and drill gets 0.6 and 0.3. The "via_count" group adds no via, since the
    // keyword must match as a whole word.
    EXPECT_EQ(m.vias[1].size, 0.6);
    EXPECT_EQ(m.vias[1].drill, 0.3);

    // Three fills come from three filled_polygon groups, but not one each: the F.Cu one has just
    // two points and is dropped, while the last holds two pts groups and gives two fills. The
    // zone's plain polygon is its outline and gives none. The net comes from the enclosing zone.
    ASSERT_EQ(m.zone_fills.size(), 3u);
    EXPECT_EQ(m.zone_fills[0].path, "M0.000 0.000 L1.000 0.000 L1.000 1.000 Z");
    EXPECT_EQ(m.zone_fills[0].layer, "B.Cu");
    EXPECT_EQ(m.zone_fills[0].net, 1u);
    EXPECT_EQ(m.zone_fills[1].layer, "");
    EXPECT_EQ(m.zone_fills[2].path, "M5.000 5.000 L6.000 5.000 L6.000 6.000 L5.000 6.000 Z");
    EXPECT_EQ(m.nets, (std::map<std::uint32_t, std::string>{{0, ""}, {1, "GND"}}));
}

TEST(ScanBoard, BoardGraphicsAreRoutedByExactLayer) {
    const BoardModel m = scan_board(R"((kicad_pcb
        (gr_line (start 0 0) (end 10 0) (stroke (width 0.05)) (layer "Edge.Cuts"))
        (gr_line (start 0 0) (end 10 0) (layer "F.SilkS"))
        (gr_line (start 0 0) (end 10 0) (layer "B.SilkS"))
        (gr_line (start 0 0) (end 10 0) (layer "F.Fab"))
        (gr_line (start 0 0) (end 10 0) (layer "B.Fab"))
        (gr_line (start 0 0) (end 10 0) (layer "F.CrtYd"))
        (gr_line (start 0 0) (end 10 0) (layer "Dwgs.User"))
        (gr_line (start 0 0) (end 10 0))
        (gr_arc (start 0 0) (mid 1 1) (end 2 0) (layer "Edge.Cuts"))
        (gr_rect (start 0 0) (end 5 5) (layer "Edge.Cuts"))
        (gr_circle (center 0 0) (end 3 4) (layer "Edge.Cuts"))
        (gr_poly (pts (xy 0 0) (xy 4 0) (xy 4 -3)) (layer "Edge.Cuts"))
        (gr_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (fill solid) (layer "F.Cu"))
        (gr_rect (start 0 0) (end 1 1) (layer "B.Cu"))
    ))");
    // Five of the graphics name Edge.Cuts. The circle stands before the polygon in the text but
    // ends up at index 4, after it, because items are gathered kind by kind.
    ASSERT_EQ(m.edge.size(), 5u);
    EXPECT_EQ(m.edge[0].path, "M 0.000 0.000 L 10.000 0.000");
    // This width sits inside a nested stroke group and must still be found; the arc below gives
    // none and falls back to 0.1.
    EXPECT_EQ(m.edge[0].width, 0.05);
    EXPECT_FALSE(m.edge[0].filled);
    EXPECT_EQ(m.edge[1].width, 0.1);
    EXPECT_EQ(m.edge[1].path, "M 0.000 0.000 A 1.000 1.000 0 0 0 2.000 0.000");
    EXPECT_EQ(m.edge[2].path, "M0.000 0.000 L5.000 0.000 L5.000 5.000 L0.000 5.000 Z");
    // The radius is the distance from the center to the end point: 3 and 4 give 5. The circle is
    // drawn as two half arcs, from -5 0 to 5 0 and back, because an SVG arc whose end equals its
    // start draws nothing.
    EXPECT_EQ(m.edge[4].path, "M -5.000 0.000 A 5.000 5.000 0 1 0 5.000 0.000 A 5.000 5.000 0 1 0 -5.000 0.000");
    EXPECT_EQ(m.edge[3].path, "M0.000 0.000 L4.000 0.000 L4.000 -3.000 Z");
    // kinds in reading order (lines, arcs, rectangles, polygons, circles); the
    // arc's extent reaches its lowest point, the circle's its whole radius
    EXPECT_EQ(m.edge[1].extent.bounds(), (std::array<double, 4>{0, 0, 2, 1}));
    // Bounds are ordered least x, least y, greatest x, greatest y, so the corner at 4 -3 supplies
    // the second value.
    EXPECT_EQ(m.edge[3].extent.bounds(), (std::array<double, 4>{0, -3, 4, 0}));
    EXPECT_EQ(m.edge[4].extent.bounds(), (std::array<double, 4>{-5, -5, 5, 5}));
    ASSERT_EQ(m.copper_front.size(), 1u);
    EXPECT_TRUE(m.copper_front[0].filled);
    ASSERT_EQ(m.copper_back.size(), 1u);
    EXPECT_FALSE(m.copper_back[0].filled);  // a rectangle fills only when asked
    EXPECT_EQ(m.silk_front.size(), 1u);
    EXPECT_EQ(m.silk_back.size(), 1u);
    EXPECT_EQ(m.fab_front.size(), 1u);
    EXPECT_EQ(m.fab_back.size(), 1u);
    // The board's own line on F.CrtYd is left out of the courtyard lists.
    EXPECT_TRUE(m.crtyd_front.empty() && m.crtyd_back.empty());
}

TEST(ScanBoard, BoardTextRules) {
    const BoardModel m = scan_board(R"((kicad_pcb
        (gr_text "FRONT" (at 1 2) (layer "F.SilkS") (effects (font (size 1 1))))
        (gr_text "BACK" (at 1 2 90) (layer "B.SilkS") (effects (font (size 2 2)) (justify mirror)))
        (gr_text "left side" (at 1 2) (layer "F.SilkS") (effects (justify mirror)))
        (gr_text "R" (at 1 2) (layer "F.SilkS") (effects (font (bold yes)) (justify right)))
        (gr_text "KO" (at 1 2) (layer "F.SilkS" knockout) (effects (font (size 1 1))))
        (gr_text "hidden" (at 1 2) (layer "F.SilkS") (hide yes))
        (gr_text "copper" (at 1 2) (layer "F.Cu"))
        (gr_text "" (at 1 2) (layer "F.SilkS"))
        (gr_text "loose" (at 1 2 unlocked) (layer "F.SilkS"))
        (gr_text "a\"b" (at 1 2) (layer "F.SilkS"))
        (gr_text "bare" (at 1 2) (layer "F.SilkS") hide (effects (font (size 1 1))))
        (gr_text "inner" (at 3 4 180) (layer "In2.Cu"))
    ))");
    // Of the twelve texts, seven reach silk_texts and two reach copper_texts. A text is dropped by
    // either spelling of hide, the group (hide yes) or the bare word, so the indexes below skip
    // over those entries.
    ASSERT_EQ(m.silk_texts.size(), 7u);
    const auto& t = m.silk_texts;
    EXPECT_EQ(t[0].text, "FRONT");
    // Without a justify group the anchor is the middle.
    EXPECT_EQ(t[0].anchor, "middle");
    EXPECT_EQ(t[1].text, "BACK");
    EXPECT_EQ(t[1].side, 'B');
    EXPECT_DOUBLE_EQ(t[1].angle, 90);
    EXPECT_DOUBLE_EQ(t[1].height, 2);
    // "left" anywhere in the block decides once a justify group is present
    EXPECT_EQ(t[2].anchor, "start");
    EXPECT_EQ(t[3].anchor, "end");
    EXPECT_TRUE(t[3].bold);
    // The word knockout after the layer name must not stop the layer from being recognised.
    EXPECT_EQ(t[4].text, "KO");
    EXPECT_EQ(t[5].text, "loose");
    // the text is cut at the escaped quote and keeps the backslash
    EXPECT_EQ(t[6].text, "a\\");
    ASSERT_EQ(m.copper_texts.size(), 2u);
    EXPECT_EQ(m.copper_texts[0].layer, "F.Cu");
    EXPECT_EQ(m.copper_texts[1].layer, "In2.Cu");
    EXPECT_DOUBLE_EQ(m.copper_texts[1].angle, 180);  // board texts are not turned upright
}

TEST(ScanBoard, FootprintBlocksAreStrippedBeforeItemsAreRead) {
    // The last parenthesis belongs to the raw string's delimiter. The five before it close xy,
    // pts, filled_polygon, zone and the footprint, so the block is complete and can be cut out.
    const std::string fp = R"((footprint "R" (at 5 5) (fp_line (start 0 0) (end 1 1) (layer "F.SilkS"))
        (pad "1" smd rect (at 0 0) (size 1 1) (net 0 "")) (gr_line (start 0 0) (end 1 1) (layer "Edge.Cuts"))
        (zone (net 0) (filled_polygon (pts (xy 0 0) (xy 1 0) (xy 1 1))))))";
    const BoardModel m = scan_board("(kicad_pcb " + fp + " (segment (start 0 0) (end 1 1)) " + fp + ")");
    EXPECT_EQ(m.tracks.size(), 1u);
    EXPECT_TRUE(m.edge.empty());        // both identical copies are cut out
    EXPECT_TRUE(m.zone_fills.empty());  // zones inside footprints are not board zones
    // Cutting the blocks from the board text must not lose them: each copy still yields its
    // component, pad and silkscreen line.
    EXPECT_EQ(m.components.size(), 2u);
    EXPECT_EQ(m.pads.size(), 2u);
    EXPECT_EQ(m.silk_front.size(), 2u);
}

// Big boards read their footprints on two threads, in runs taken from both
// ends of the list, and join the lists afterwards; on any board the board's
// own items come first in each list, then the footprints' in text order.
TEST(ScanBoard, BoardItemsComeBeforeFootprintItemsOnSmallAndBigBoards) {
    // Footprint n sits at x = 10n with reference "Rn", so its place in the list can be read back
    // from its line's path as well as from its name.
    const auto footprint = [](int n) {
        return "(footprint \"R\" (at " + std::to_string(10 * n) + " 0) (property \"Reference\" \"R" + std::to_string(n) +
               "\" (at 0 0) (layer \"F.SilkS\")) (fp_line (start 0 0) (end 1 0) (layer \"F.SilkS\"))"
               " (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\")))\n";
    };
    const std::string items = "(gr_line (start 0 0) (end 0 9) (layer \"F.SilkS\")) (gr_text \"BOARD\" (at 0 0) (layer \"F.SilkS\"))\n";
    const std::string segment = "(segment (start 0 0) (end 1 1) (width 0.2) (layer \"F.Cu\") (net 0))\n";
    constexpr int kFootprints = 101;  // several runs, the last a short one
    // One segment row is 67 bytes, so 140000 of them make about 9.4 million bytes, while the
    // footprints stay the same in both passes.
    for (const std::size_t segments : {std::size_t{1}, std::size_t{140000}}) {  // the second is a big board
        // The board's own line and text are placed after the first footprint. Plain text order
        // would put R1 first, so the checks on index 0 fail unless board items are really moved
        // ahead.
        std::string text = "(kicad_pcb\n" + footprint(1) + items;
        for (int n = 2; n <= kFootprints; ++n) text += footprint(n);
        for (std::size_t i = 0; i < segments; ++i) text += segment;
        text += ")";
        SCOPED_TRACE(text.size());
        const BoardModel m = scan_board(text);
        EXPECT_EQ(m.tracks.size(), segments);
        // Adding 1u or 0u turns the int constant into an unsigned value, which avoids comparing
        // signed with unsigned sizes.
        ASSERT_EQ(m.silk_front.size(), kFootprints + 1u);
        ASSERT_EQ(m.silk_texts.size(), kFootprints + 1u);
        ASSERT_EQ(m.components.size(), kFootprints + 0u);
        ASSERT_EQ(m.pads.size(), kFootprints + 0u);
        EXPECT_EQ(m.silk_front[0].path, "M 0.000 0.000 L 0.000 9.000");
        EXPECT_EQ(m.silk_texts[0].text, "BOARD");
        // Slot 0 of the silkscreen lists holds the board's item, so footprint n is at index n
        // there. Components and pads have no board item and use n - 1.
        for (int n = 1; n <= kFootprints; ++n) {
            const std::string x = std::to_string(10 * n);
            EXPECT_EQ(m.silk_front[n].path, "M " + x + ".000 0.000 L " + std::to_string(10 * n + 1) + ".000 0.000");
            EXPECT_EQ(m.silk_texts[n].text, "R" + std::to_string(n));
            EXPECT_EQ(m.components[n - 1].reference, "R" + std::to_string(n));
            EXPECT_EQ(m.pads[n - 1].reference, "R" + std::to_string(n));
        }
    }
}

TEST(ScanBoard, UnterminatedFootprintStripsNothing) {
    // The raw string's delimiter takes the final parenthesis, leaving the pad, the footprint and
    // the board all open. The complete items ahead of the open footprint must still be read, and
    // the footprint gives no component.
    const BoardModel m = scan_board(R"((kicad_pcb
        (segment (start 0 0) (end 1 1) (net 1))
        (via (at 1 1))
        (zone (net 0) (filled_polygon (pts (xy 0 0) (xy 1 0) (xy 1 1))))
        (gr_line (start 0 0) (end 1 1) (layer "Edge.Cuts"))
        (footprint "R" (at 5 5) (pad "1" smd rect (at 0 0) (size 1 1))");
    EXPECT_EQ(m.tracks.size(), 1u);
    EXPECT_EQ(m.vias.size(), 1u);
    EXPECT_EQ(m.zone_fills.size(), 1u);
    EXPECT_EQ(m.edge.size(), 1u);
    EXPECT_TRUE(m.components.empty());
}

TEST(CutBlocks, RemovesFoundSpansInOnePass) {
    const std::string text = "a(b)c(d)e";
    // The spans passed below are slices of this view, so their positions in the text are known and
    // equal blocks elsewhere cannot be confused with them.
    const std::string_view v = text;
    EXPECT_EQ(cut_blocks(v, {v.substr(1, 3), v.substr(5, 3)}), "ace");
    // A span holding just the opening parenthesis is not cut: removing it would give "ab)c(d)e",
    // but the text must come back unchanged.
    EXPECT_EQ(cut_blocks(v, {v.substr(1, 1)}), text);
    EXPECT_EQ(cut_blocks(v, {}), text);
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

TEST(BoardFormat, KiCad6AndLaterBoardsOnly) {
    const struct {
        std::string_view text;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"(kicad_pcb (version 20211014) (generator pcbnew))", nullptr},
        {"\xEF\xBB\xBF\n  (kicad_pcb\n\t(version 20241229)\n)", nullptr},
        {"(kicad_pcb (footprint \"x\" (at 0 0)))", nullptr},  // no version: the footprints tell
        {"(kicad_pcb)", nullptr},
        {"(kicad_pcb (version 20171130) (host pcbnew 5.1.9) (module R_0603 (layer F.Cu)))",
         "a KiCad 5 board (file format 20171130): open it in KiCad 6 or newer and save it, then try again"},
        {"(kicad_pcb (module R_0603 (layer F.Cu) (at 1 2)))",
         "a KiCad 5 board: open it in KiCad 6 or newer and save it, then try again"},
        {"(kicad_sch (version 20231120))", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
        {"(kicad_pcbnew)", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
        {"", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
    };
    // The accepted rows include a byte order mark and white space before the first parenthesis,
    // while "kicad_pcbnew" is refused because the keyword must end there. The older-board message
    // includes the format number when the text has one, and omits it when a module block is the
    // only sign.
    for (const auto& c : cases) {
        const Status status = check_board_format(c.text);
        if (!c.message) {
            EXPECT_FALSE(status) << c.text;
        } else {
            // The status is true when it carries an error, and it must be checked before its
            // message is read through the arrow.
            ASSERT_TRUE(status) << c.text;
            EXPECT_EQ(status->message, c.message);
        }
    }
}

// A fill group is read by its first word, as KiCad reads it: the spellings of
// KiCad 6 to 8 and of 9, with any white space; copper polygons are filled
// unless they say none.
TEST(ShapeFill, FirstWordOfTheFillGroupDecides) {
    struct Case {
        const char* block;
        bool filled, polygon_filled;
    };
    // solid and yes fill, none and no do not, whatever the shape. A missing group, an empty one or
    // another word such as hatch leaves the choice to the caller's default, which is why the two
    // expected values differ there. In the last row the second fill group is ignored.
    const Case cases[] = {
        {"(gr_rect (fill solid))", true, true},      {"(gr_rect (fill yes))", true, true},
        {"(gr_rect (fill\tsolid))", true, true},     {"(gr_rect (fill\n  yes ))", true, true},
        {"(gr_rect (fill none))", false, false},     {"(gr_rect (fill  no))", false, false},
        {"(gr_rect (layer \"F.Cu\"))", false, true}, {"(gr_rect (fill hatch))", false, true},
        {"(gr_rect (fill))", false, true},           {"(gr_rect (fill none) (fill solid))", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shape_filled(c.block), c.filled) << c.block;
        // The second argument is the answer used when the fill group does not decide; leaving it
        // out, as above, means not filled.
        EXPECT_EQ(shape_filled(c.block, true), c.polygon_filled) << c.block;
    }
}

}  // namespace
}  // namespace lumo
