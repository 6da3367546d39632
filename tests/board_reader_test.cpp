// The board reader on small hand-written boards, one rule each, as KiCad 9
// reads them; a big board read in pieces on several threads as in one; and
// the rules every corpus board's model keeps. The corpus and KiCad's demos
// are also compared with KiCad's own reading (tests/kicad_oracle).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "pcb_read/board_reader.h"
#include "read_model.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using lumo::testing::read_model;

std::string board(std::string_view items) { return "(kicad_pcb (version 20241229) (generator \"pcbnew\")\n" + std::string(items) + "\n)"; }

TEST(BoardHead, WhatIsNotABoardFailsWithItsReason) {
    const struct {
        // A std::string and not a plain literal pointer, because the row with leading NUL bytes
        // gives its length (14: two NULs, a space and the 11 characters of the board); read as a C
        // string it would end before its first character.
        std::string text;
        const char* error;  // "" when it is a board
    } cases[] = {
        {"(kicad_pcb)", ""},
        {"\xEF\xBB\xBF \n\t(kicad_pcb (version 20171130))", ""},
        {std::string("\0\0 (kicad_pcb)", 14), ""},  // KiCad passes over NUL bytes
        {"", "not a KiCad board: the file is empty or white space only"},
        {std::string(100, '\0'), "not a KiCad board: the file is empty or white space only"},
        {"(kicad_sch (version 20231120))", "not a KiCad board: it is a KiCad schematic (draw it with render-sch)"},
        {"(footprint \"R\" (layer \"F.Cu\"))", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
        {"(kicad_pcbx)", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
        {"kicad_pcb", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
    };
    for (const auto& c : cases) {
        const auto read = read_board(c.text);
        // The whole message is compared, so any change of wording has to be made here too. A
        // success counts as the empty message, which lets accepted and refused texts share one
        // table.
        EXPECT_EQ(read.ok() ? "" : read.error().message, c.error) << c.text;
    }
}

TEST(BoardReader, TracksWithTheirDefaultsOnCopperOnly) {
    // The items vary in spacing, in the order of their fields, in quoted and bare layer names and
    // in extra words such as locked and blind. In31.Cu counts as off copper because KiCad's inner
    // layers end at In30.Cu.
    const BoardModel m = read_model(board(R"B(
        (segment(start 1 2)(end 3 4))
        (segment (start -1.5 2) (end 3 4) (width 0.25) (layer "B.Cu") (net 5))
        (segment (end 9 9) (start 1 2) (layer In2.Cu) (net 1))
        (segment (start 1 2) (width 0.2))
        (segment (start 0 0) (end 1 1) (layer "F.SilkS"))
        (segment locked (start 0 0) (end 1 1) (layer "In31.Cu"))
        (arc (start 0 0) (mid 1 1) (end 2 0) (width 0.3) (layer "F.Cu") (net 1))
        (arc (start 0 0) (end 2 0))
        (via (at 10 20) (size 0.8) (drill 0.4) (layers "F.Cu" "B.Cu") (net 1))
        (via blind (at 1 2 ) (free yes))
        (via_count 7))B"));
    ASSERT_EQ(m.tracks.size(), 3u);  // one without an end, two off copper: left out, as KiCad leaves them
    // A track that names no layer is kept with an empty one, while a track that names a layer off
    // copper is dropped.
    EXPECT_EQ(m.tracks[0].layer, "");
    EXPECT_EQ(m.tracks[0].width, 0.2);  // KiCad's without one
    EXPECT_EQ(m.tracks[1].x1, -1.5);
    EXPECT_EQ(m.tracks[1].width, 0.25);
    EXPECT_EQ(m.tracks[1].net, 5u);
    // This segment is written with its end before its start: fields are found by their names, not
    // by their place in the item.
    EXPECT_EQ((std::array{m.tracks[2].x1, m.tracks[2].y1, m.tracks[2].x2, m.tracks[2].y2}), (std::array{1.0, 2.0, 9.0, 9.0}));
    EXPECT_EQ(m.tracks[2].layer, "In2.Cu");
    ASSERT_EQ(m.track_arcs.size(), 1u);  // an arc needs its middle
    // The three points lie on a circle about (1, 0) with radius 1. From (0, 0) through (1, 1) to
    // (2, 0) the angle falls from 180 to 0 with y pointing down, hence sweep flag 0, and a half
    // turn leaves the large-arc flag 0.
    EXPECT_EQ(m.track_arcs[0].path, "M 0.000 0.000 A 1.000 1.000 0 0 0 2.000 0.000");
    // The item via_count must not be taken for a via: a keyword counts only as a whole word, not
    // by how it begins.
    ASSERT_EQ(m.vias.size(), 2u);
    EXPECT_EQ(m.vias[0].size, 0.8);
    EXPECT_EQ(m.vias[1].x, 1);
    // The size when the via gives none; the type word blind before the position does not disturb
    // the reading.
    EXPECT_EQ(m.vias[1].size, 0.6);
}

TEST(BoardReader, ZonesTheirFillsAndRuleAreas) {
    const BoardModel m = read_model(board(R"B(
        (net 0 "") (net 1 "GND")
        (zone (net 1) (net_name "GND") (layers "F.Cu" "B.Cu") (uuid "a")
          (polygon (pts (xy 0 0) (xy 9 9) (xy 9 0)))
          (filled_polygon (layer "B.Cu") (island) (pts (xy 0 0) (xy 1 0) (xy 1 1)))
          (filled_polygon (layer "F.Cu") (pts (xy 0 0) (xy 1 0))))
        (zone (net 0) (layer F.Cu) (keepout (tracks not_allowed)) (polygon (pts (xy 0 0) (xy 1 0) (xy 1 1))))
        (zone (net 1) (layer F.Cu) (min_thickness 0.25) (filled_polygon (pts (xy 5 5) (xy 6 5) (xy 6 6) (xy 5 6)))))B"));
    ASSERT_EQ(m.zones.size(), 3u);
    EXPECT_EQ(m.zones[0].layers, (std::vector<std::string>{"F.Cu", "B.Cu"}));
    EXPECT_EQ(m.zones[0].fill_count, 1u);  // an outline needs three points
    // The keepout list is what makes a zone a rule area. It has an outline but no fill, so the two
    // fills below come from the first and the third zone.
    EXPECT_TRUE(m.zones[1].rule_area);
    ASSERT_EQ(m.zone_fills.size(), 2u);
    EXPECT_EQ(m.zone_fills[0].path, "M0.000 0.000 L1.000 0.000 L1.000 1.000 Z");
    EXPECT_EQ(m.zone_fills[0].layer, "B.Cu");
    EXPECT_EQ(m.zone_fills[1].layer, "F.Cu");  // KiCad 5 names no layer: the zone's own
    // A fill carries no net of its own in the text; it takes the net of the zone around it.
    EXPECT_EQ(m.zone_fills[1].net, 1u);
    EXPECT_EQ(m.zone_fills[0].stroke, 0);     // (filled_areas_thickness no) missing, but no min_thickness
    EXPECT_EQ(m.zone_fills[1].stroke, 0.25);  // KiCad 9 strokes a fill that does not say otherwise
    const BoardModel told = read_model(board(R"B((zone (net 1) (layer F.Cu) (min_thickness 0.25) (filled_areas_thickness no)
        (filled_polygon (pts (xy 5 5) (xy 6 5) (xy 6 6)))))B"));
    // The same min_thickness of 0.25 as above, but with the explicit no the fill gets no stroke.
    // Using at(0) makes a missing fill fail with an exception instead of reading past the end.
    EXPECT_EQ(told.zone_fills.at(0).stroke, 0);
    // Written without the board helper because the version decides here: the zone says nothing of
    // filled_areas_thickness, just like the third zone above, yet the result is 0 and not 0.25.
    const BoardModel kicad10 = read_model(R"B((kicad_pcb (version 20260206) (zone (net "A") (layer F.Cu) (min_thickness 0.25)
        (filled_polygon (layer "F.Cu") (island no) (pts (xy 5 5) (xy 6 5) (xy 6 6))))))B");
    EXPECT_EQ(kicad10.zone_fills.at(0).stroke, 0);  // KiCad 10 strokes no fill of its own files
}

TEST(BoardReader, GraphicsGoToTheirLayersKindByKind) {
    const BoardModel m = read_model(board(R"B(
        (gr_circle (center 0 0) (end 3 4) (layer "Edge.Cuts"))
        (gr_line (start 0 0) (end 10 0) (stroke (width 0.05)) (layer "Edge.Cuts"))
        (gr_line (start 0 0) (end 10 0) (layer F.SilkS) (width 0.2))
        (gr_line (start 0 0) (end 10 0) (layer "F.CrtYd"))
        (gr_arc (start 0 0) (mid 1 1) (end 2 0) (layer "Edge.Cuts"))
        (gr_poly (pts (xy 0 0) (xy 1 0) (xy 1 1)) (fill solid) (layer "F.Cu"))
        (gr_rect (start 0 0) (end 1 1) (layer "B.Cu")))B"));
    // board graphics of one kind before the next: lines, arcs, rectangles, polygons, circles
    ASSERT_EQ(m.edge.size(), 3u);
    EXPECT_EQ(m.edge[0].path, "M 0.000 0.000 L 10.000 0.000");
    // The width comes from the nested stroke list here; the silkscreen line below gives it
    // directly in the item. Both forms are read whatever the board's version.
    EXPECT_EQ(m.edge[0].width, 0.05);
    EXPECT_EQ(m.edge[1].path, "M 0.000 0.000 A 1.000 1.000 0 0 0 2.000 0.000");
    // The end is a point on the circle, so the radius is the distance from (0, 0) to (3, 4), which
    // is 5. The path needs two half circles, since an SVG arc whose start and end coincide draws
    // nothing.
    EXPECT_EQ(m.edge[2].path, "M -5.000 0.000 A 5.000 5.000 0 1 0 5.000 0.000 A 5.000 5.000 0 1 0 -5.000 0.000");
    ASSERT_EQ(m.silk_front.size(), 1u);  // KiCad 5's bare layer names and (width)
    EXPECT_EQ(m.silk_front[0].width, 0.2);
    // A line on the courtyard layer drawn on the board itself, outside a footprint, is not
    // collected as a courtyard.
    EXPECT_TRUE(m.crtyd_front.empty());
    ASSERT_EQ(m.copper_front.size(), 1u);
    EXPECT_TRUE(m.copper_front[0].filled);
    ASSERT_EQ(m.copper_back.size(), 1u);
    EXPECT_FALSE(m.copper_back[0].filled);  // a rectangle fills only when asked
}

TEST(BoardReader, TheVersionIsTheDigitsItsWordStartsWith) {
    // a version word past what a number holds reads its leading digits, as KiCad reads it: here, a KiCad 5 arc
    const std::string arc = "(gr_arc (start 10 10) (end 12 10) (angle -90) (layer Edge.Cuts))";
    // The arc has an angle and no middle point, the old form. One edge for each word shows that
    // the odd version neither made the board fail nor made the reader drop the arc.
    for (const char* version : {"2E240", "20171130x", "-5", "99999999999999999999"})
        EXPECT_EQ(read_model("(kicad_pcb (version " + std::string(version) + ") " + arc + ")").edge.size(), 1u) << version;
}

TEST(BoardReader, KiCad5ArcsAreTheirCentreStartAndSweep) {
    // As pcbnew reads it: centre (10, 10), start (12, 10), -90 degrees: from (10, 8) to (12, 10).
    const std::string arc = "(gr_arc (start 10 10) (end 12 10) (angle -90) (layer Edge.Cuts) (width 0.1))";
    const BoardModel old = read_model("(kicad_pcb (version 20171130) " + arc + ")");
    // The same quarter circle in the newer three-point form. Its middle lies 45 degrees along the
    // radius of 2: 10 + 1.414 = 11.414 across and 10 - 1.414 = 8.586 down.
    const BoardModel now = read_model("(kicad_pcb (version 20211014) (gr_arc (start 12 10) (mid 11.414 8.586) (end 10 8) (layer \"Edge.Cuts\")))");
    ASSERT_EQ(old.edge.size(), 1u);
    ASSERT_EQ(now.edge.size(), 1u);
    // The bounds are compared and not the path strings, because the two forms may run the arc in
    // opposite directions. The quarter circle itself spans 10 to 12 in x and 8 to 10 in y in both.
    EXPECT_EQ(old.edge[0].extent.bounds(), now.edge[0].extent.bounds());
}

TEST(BoardReader, TextsAsKiCadShowsThem) {
    const BoardModel m = read_model(board(R"B(
        (title_block (title "Demo") (rev "6") (comment 2 "second"))
        (property "BATCH" "B7")
        (gr_text "FRONT" (at 1 2) (layer "F.SilkS") (effects (font (size 1 0.5))))
        (gr_text "BACK" (at 1 2 90) (layer "B.SilkS") (effects (font (size 2 2) bold) (justify left mirror)))
        (gr_text "R" (at 1 2) (layer "F.SilkS" knockout) (effects (font (bold yes)) (justify right top)))
        (gr_text "shown anyway" (at 1 2) (layer "F.SilkS") (effects (font (size 1 1)) hide))
        (gr_text "Rev ${REVISION}, ${COMMENT2}, ${BATCH}, ${NOPE}" (at 1 2) (layer "F.SilkS"))
        (gr_text "made with \"lumo\"\nsecond (line)" (at 1 2) (layer "F.SilkS"))
        (gr_text "copper" (at 3 4 180) (layer "In2.Cu"))
        (gr_text "fab" (at 1 2) (layer "F.Fab"))
        (gr_text "" (at 1 2) (layer "F.SilkS")))B"));
    const auto& t = m.silk_texts;
    // Eleven items give six silkscreen texts in the order of the file: the title block and the
    // property only supply variables, the copper text has its own list, and the text on F.Fab and
    // the empty one are left out.
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0].anchor, "middle");
    EXPECT_EQ(t[0].height, 1);
    EXPECT_EQ(t[0].width, 0.5);  // (size height width)
    EXPECT_EQ(t[1].side, 'B');
    EXPECT_EQ(t[1].angle, 90);
    EXPECT_TRUE(t[1].bold);  // bare, as KiCad 6 and 7 write it
    // Left justification gives start even though the text is mirrored; the mirroring does not swap
    // the anchor.
    EXPECT_EQ(t[1].anchor, "start");
    EXPECT_EQ(t[2].anchor, "end");
    // The word knockout stands inside the layer list after the name and must not become part of
    // it.
    EXPECT_EQ(t[2].layer, "F.SilkS");
    EXPECT_EQ(t[3].text, "shown anyway");  // KiCad shows every board text
    // REVISION and COMMENT2 come from the title block and BATCH from the board's property. A
    // variable that nothing defines stays as it was written, braces included.
    EXPECT_EQ(t[4].text, "Rev 6, second, B7, ${NOPE}");
    // In the raw string the backslash and the n are two characters; the reader turns them into a
    // line break, and the escaped quotes into plain ones. The parentheses inside the quotes close
    // nothing.
    EXPECT_EQ(t[5].text, "made with \"lumo\"\nsecond (line)");
    ASSERT_EQ(m.copper_texts.size(), 1u);
    EXPECT_EQ(m.copper_texts[0].angle, 180);  // board texts are not turned upright
}

TEST(BoardReader, NetsByNumberAndByName) {
    const BoardModel m = read_model(board(R"B(
        (net 0 "")
        (net 1 "GND")
        (net 2 "/a{slash}b{comma}c~{RESET}")
        (net 2 "SECOND")
        (net 4 "V{colon}IN")
        (segment (start 0 0) (end 1 1) (layer "F.Cu") (net "NEW"))
        (segment (start 0 0) (end 1 1) (layer "F.Cu") (net "GND"))
        (segment (start 0 0) (end 1 1) (layer "F.Cu") (net "OTHER"))
        (via (at 0 0) (net "NEW"))
        (segment (start 0 0) (end 1 1) (layer "F.Cu") (net 1.5)))B"));
    // Net 2 is declared twice and the first name stays. The words slash, comma and colon in braces
    // become their characters, while {RESET} is no such code and is kept. New names are numbered
    // from one past the highest declared number, so after 4 come 5 and 6, and the gap at 3 is not
    // filled.
    EXPECT_EQ(m.nets, (std::map<std::uint32_t, std::string>{
                          {0, ""}, {1, "GND"}, {2, "/a/b,c~{RESET}"}, {4, "V:IN"}, {5, "NEW"}, {6, "OTHER"}}));
    ASSERT_EQ(m.tracks.size(), 4u);
    EXPECT_EQ(m.tracks[0].net, 5u);  // a name unknown so far: numbered after every declared one
    EXPECT_EQ(m.tracks[1].net, 1u);  // a declared name: its number
    EXPECT_EQ(m.tracks[2].net, 6u);
    // The via uses a name that the first track already introduced, so it shares that number:
    // tracks and vias draw on one numbering.
    EXPECT_EQ(m.vias[0].net, 5u);
    EXPECT_EQ(m.tracks[3].net, 0u);  // not a whole number: no net
}

TEST(BoardReader, FootprintsPlaceTheirItems) {
    const BoardModel m = read_model(board(R"B(
        (footprint "Lib:R" (layer "F.Cu") (at 100 50 90)
          (property "Reference" "R1" (at 0 -1 90) (layer "F.SilkS"))
          (property "Value" "10k" (at 0 1 90) (layer "F.Fab") (hide yes))
          (property "mpn" "RC0603") (property "JLCPCB" "C1")
          (fp_line (start 1 0) (end 2 0) (layer "F.SilkS") (stroke (width 0.15)))
          (fp_text user "${REFERENCE} %V ${MPN}" (at 0 0 90) (layer "F.SilkS"))
          (pad "1" smd roundrect (at 1 0 90) (size 2 1) (layers "F.Cu" "F.Mask") (net 3 "X")))
        (footprint "Lib:C" (layer "B.Cu") (at 10 20 180)
          (fp_text reference "C1" (at 0 2 180 unlocked) (layer "B.SilkS"))
          (fp_text value "100n" (at 0 -2) (layer "B.Fab") hide)
          (pad "" np_thru_hole circle (at 1 0) (size 1 1) (drill 1) (layers "*.Cu" "*.Mask"))
          (pad 2 thru_hole oval (at -1 0) (size 1.7 1.2) (drill oval 1 0.6 (offset 0.1 0)) (layers "F.Cu")))
        (footprint "Lib:NoPlace" (layer "F.Cu") (pad "1" smd rect (at 0 0) (size 1 1))))B"));
    ASSERT_EQ(m.components.size(), 2u);  // a footprint without a position adds nothing
    const Component& r1 = m.components[0];
    EXPECT_EQ(r1.reference, "R1");
    EXPECT_EQ(r1.value, "10k");
    EXPECT_EQ(r1.footprint, "Lib:R");
    EXPECT_EQ(r1.mpn, "RC0603");
    // The LCSC number is taken from the property JLCPCB here, so the field's name and the
    // property's name need not agree.
    EXPECT_EQ(r1.lcsc, "C1");
    EXPECT_EQ(r1.side, "top");
    ASSERT_EQ(m.pads.size(), 3u);
    const Pad& p1 = m.pads[0];
    EXPECT_NEAR(p1.x, 100, 1e-9);  // local (1, 0) turned 90 degrees: (0, -1)
    EXPECT_NEAR(p1.y, 49, 1e-9);
    EXPECT_EQ(p1.rotation, 90);  // as written: already turned with the footprint
    EXPECT_EQ(pad_reference(m, p1), "R1");
    EXPECT_EQ(p1.net, 3u);
    // The box reaches the pad's full size, 2 by 1, to each side of its centre and does not turn
    // with the pad: x from 98 to 102 and y from 48 to 50.
    EXPECT_EQ(r1.bbox, (std::array<double, 4>{p1.x - 2, p1.y - 1, p1.x + 2, p1.y + 1}));
    ASSERT_EQ(m.silk_front.size(), 1u);
    // The line from (1, 0) to (2, 0) turned by 90 degrees runs from (0, -1) to (0, -2), as y
    // points down, and is then moved by the footprint's position (100, 50).
    EXPECT_EQ(m.silk_front[0].path, "M 100.000 49.000 L 100.000 48.000");
    ASSERT_EQ(m.silk_texts.size(), 3u);  // fp_text first, then the properties drawn
    // The user text mixes the ${REFERENCE} form with the older %V for the value. ${MPN} finds the
    // property written as mpn, so upper and lower case make no difference there.
    EXPECT_EQ(m.silk_texts[0].text, "R1 10k RC0603");
    EXPECT_EQ(m.silk_texts[0].angle, 90);
    EXPECT_EQ(m.silk_texts[1].text, "R1");
    EXPECT_EQ(m.silk_texts[2].text, "C1");
    EXPECT_EQ(m.silk_texts[2].angle, 180);  // unlocked: not turned upright

    const Component& c1 = m.components[1];
    EXPECT_EQ(c1.reference, "C1");
    // The value text is hidden and on the fabrication layer, so it is not drawn, but it still
    // gives the component its value.
    EXPECT_EQ(c1.value, "100n");
    EXPECT_EQ(c1.side, "bottom");
    const Pad& hole = m.pads[1];
    EXPECT_EQ(hole.number, "");  // an unplated hole has no number
    EXPECT_FALSE(hole.on_front || hole.on_back);  // nor copper, covering its pad
    const Pad& plated = m.pads[2];
    EXPECT_EQ(plated.number, "2");
    EXPECT_TRUE(plated.on_front && plated.on_back);  // a plated hole goes through every copper layer
    // An oval drill gives two sizes, the width first and then the height. The offset list inside
    // the drill moves the copper and is kept apart from both.
    EXPECT_EQ(plated.drill, 1);
    EXPECT_EQ(plated.drill_height, 0.6);
    EXPECT_EQ(plated.offset_x, 0.1);
}

TEST(BoardReader, PadShapesAndTheirOwnFields) {
    const BoardModel m = read_model(board(R"B(
        (footprint "L:X" (layer "F.Cu") (at 0 0)
          (pad "1" smd roundrect (at 0 0) (size 1 1) (layers "F.Cu") (roundrect_rratio 0.1) (chamfer_ratio 0.2) (chamfer top_left bottom_right))
          (pad "2" smd trapezoid (at 0 0) (size 1 1) (layers "F.Cu") (rect_delta 0.2 0) (roundrect_rratio 0.1))
          (pad "3" smd custom (at 5 0) (size 1 1) (layers "F.Cu") (drill (offset 0.5 0)) (options (clearance outline) (anchor rect))
            (primitives (gr_line (start 0 0) (end 1 0) (width 0.1)) (gr_poly (pts (xy 0 0) (xy 1 0) (xy 0 1)) (width 0) (fill yes))))
          (pad "4" smd circle (at 0 0) (layers "F.Paste"))
          (pad "5" connect rect (at 0 0) (size 1 1) (drill 0.8) (layers "F.Cu"))
          (pad "6" smd rectangle (at 0 0) (size 1 1) (layers "F.Cu"))))B"));
    ASSERT_EQ(m.pads.size(), 5u);  // no such shape as "rectangle": KiCad refuses the pad
    EXPECT_EQ(m.pads[0].shape, PadShape::roundrect);
    EXPECT_EQ(m.pads[0].roundrect_ratio, 0.1);
    // The flags have a fixed order in which top_left is the first and bottom_right the last; the
    // words set flags by name, whatever their order in the list.
    EXPECT_EQ(m.pads[0].chamfered, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(m.pads[1].delta_x, 0.2);
    EXPECT_EQ(m.pads[1].roundrect_ratio, 0.25);  // only a roundrect has a ratio of its own
    const Pad& custom = m.pads[2];
    EXPECT_EQ(custom.anchor, PadAnchor::rect);
    ASSERT_EQ(custom.primitives.size(), 2u);
    EXPECT_TRUE(custom.primitives[0].filled);  // polygons first, then lines
    EXPECT_EQ(custom.primitives[1].path, "M 5.500 0.000 L 6.500 0.000");  // at the copper's centre, the offset's
    EXPECT_EQ(m.pads[3].width, 1.524);  // KiCad's size without one
    EXPECT_EQ(m.pads[3].number, "");    // a pad without copper has no number
    // The pad lies only on F.Paste, so neither outer copper layer has it, but it stays in the
    // model with its default size.
    EXPECT_FALSE(m.pads[3].outer_copper);
    EXPECT_EQ(m.pads[4].pad_type, PadType::connect);
    EXPECT_EQ(m.pads[4].drill, 0);  // a pad without a hole has no drill
}

TEST(BoardReader, StringsHoldAnythingAndKiCadsMisWritingsReadAsKiCadReadsThem) {
    // The teardrops list lacks the parenthesis before filter_ratio. Counted plainly, the teardrops
    // end after 0.9, the pad ends after enabled, and the parenthesis after the uuid closes the
    // footprint instead of the pad.
    const std::string pad = R"B((pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu") (net 1 "G\"ND")
            (teardrops (best_length_ratio 0.5) (max_width 2) (curved_edges no)filter_ratio 0.9) (enabled yes))
            (uuid "u")))B";
    const BoardModel m = read_model(board(R"B(
        (net 0 "") (net 1 "G\"ND")
        (footprint "L:A" (layer "F.Cu") (at 0 0) (property "Value" "PWR (red") (descr "see (pad \"1\" smd rect)") )B" + pad + R"B(
          (pad "2" smd rect (at 1 0) (size 1 1) (layers "F.Cu")))
        (footprint "L:B" (layer "F.Cu") (at 5 0) (property "Value" "33\"0R") (property "Note" "PWR )") )B" + pad + R"B()
        (segment (start 0 0) (end 1 1) (layer "F.Cu") (net 1)))B"));
    ASSERT_EQ(m.components.size(), 2u);
    EXPECT_EQ(m.components[0].value, "PWR (red");
    // The second pad stands after the miswritten one. If the stray parenthesis had closed the
    // footprint, this pad would no longer belong to it and the count would be 1.
    EXPECT_EQ(m.components[0].pad_count, 2u);
    EXPECT_EQ(m.components[1].value, "33\"0R");
    EXPECT_EQ(m.components[1].pad_count, 1u);
    EXPECT_EQ(m.nets.at(1), "G\"ND");
    EXPECT_EQ(m.pads[0].net, 1u);
    // The segment follows both miswritten footprints, so reading it shows that the reader is back
    // at the level of the board's own items.
    EXPECT_EQ(m.tracks.size(), 1u);
}

TEST(BoardReader, KiCad5Boards) {
    // The older format says module where later ones say footprint, leaves simple names, numbers
    // and layers unquoted, and has a host string with parentheses inside. All of it must give the
    // same model fields as the newer format.
    const BoardModel m = read_model(R"B((kicad_pcb (version 20171130) (host pcbnew "(5.1.9)")
  (net 0 "") (net 1 GND) (net 2 "Net-(R1-Pad2)")
  (module Resistor_SMD:R_0603 (layer F.Cu) (tedit 5B301BBD) (tstamp 5C000001) (at 10 20 90)
    (fp_text reference R1 (at 0 -1.43 90) (layer F.SilkS) (effects (font (size 1 1) (thickness 0.15))))
    (fp_text value 10k (at 0 1.43 90) (layer F.Fab) (effects (font (size 1 1) (thickness 0.15))))
    (fp_line (start -0.16 -0.51) (end 0.16 -0.51) (layer F.SilkS) (width 0.12))
    (pad 1 smd roundrect (at -0.79 0 90) (size 0.93 0.95) (layers F.Cu F.Paste F.Mask) (roundrect_rratio 0.25) (net 1 GND))
    (pad 2 smd roundrect (at 0.79 0 90) (size 0.93 0.95) (layers F.Cu F.Paste F.Mask) (roundrect_rratio 0.25) (net 2 "Net-(R1-Pad2)")))
  (segment (start 10 20) (end 15 20) (width 0.25) (layer B.Cu) (net 1) (tstamp 5C000002))
  (zone (net 1) (net_name GND) (layer B.Cu) (tstamp 0) (hatch edge 0.508)
    (polygon (pts (xy 0 0) (xy 20 0) (xy 20 20)))
    (filled_polygon (pts (xy 0 0) (xy 20 0) (xy 20 20))))
))B");
    ASSERT_EQ(m.components.size(), 1u);
    EXPECT_EQ(m.components[0].reference, "R1");
    EXPECT_EQ(m.components[0].value, "10k");
    ASSERT_EQ(m.pads.size(), 2u);
    EXPECT_EQ(m.pads[0].number, "1");
    EXPECT_EQ(m.pads[0].net, 1u);
    EXPECT_EQ(m.pads[1].net, 2u);
    EXPECT_EQ(m.nets.at(1), "GND");
    EXPECT_EQ(m.tracks.at(0).layer, "B.Cu");
    ASSERT_EQ(m.zone_fills.size(), 1u);
    EXPECT_EQ(m.zone_fills[0].layer, "B.Cu");
    EXPECT_EQ(m.silk_front.size(), 1u);
}

TEST(BoardReader, WhereTheTextBreaksOffTheItemsBeforeAreKept) {
    const std::string whole = board(R"B(
        (net 0 "") (net 1 "A")
        (footprint "L:R" (layer "F.Cu") (at 1 1) (pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu")))
        (footprint "L:C" (layer "F.Cu") (at 2 2) (pad "1" smd rect (at 0 0) (size 1 1) (layers "F.Cu")))
        (segment (start 0 0) (end 1 1) (layer "F.Cu") (net 1)))B");
    // Thirty characters take in the name and the layer word up to its closing quote, so the text
    // ends with both the layer list and the footprint still open.
    const std::size_t cut = whole.find("(footprint \"L:C\"") + 30;
    const auto read = read_board(whole.substr(0, cut));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().model.components.size(), 1u);
    EXPECT_EQ(read.value().model.pads.size(), 1u);
    EXPECT_EQ(read.value().model.nets.size(), 2u);
    EXPECT_EQ(read.value().warnings,
              (std::vector<std::string>{"the board text ends inside the item at line 5: it is left out, with what follows"}));

    const auto after = read_board(whole + "\n(segment (start 0 0) (end 1 1))) trailing");
    ASSERT_TRUE(after.ok());
    // Only the segment inside the board counts; the well-formed one after the closing parenthesis
    // is not added.
    EXPECT_EQ(after.value().model.tracks.size(), 1u);
    EXPECT_EQ(after.value().warnings,
              (std::vector<std::string>{"the text after the board's closing parenthesis (line 8) is not read"}));
    // Dropping the last character removes just the board's own closing parenthesis. As every item
    // is complete, the warning names no line and no lost item.
    const auto unclosed = read_board(whole.substr(0, whole.size() - 1));
    EXPECT_EQ(unclosed.value().warnings, (std::vector<std::string>{"the board text ends before the board's closing parenthesis"}));
    EXPECT_TRUE(read_board(whole).value().warnings.empty());
}

// A board big enough to be read in pieces on several threads, whose nets
// are named only by name (as KiCad 10 writes them), first seen all over it.
std::string big_board() {
    std::string items;
    for (int i = 0; i < 9000; ++i) {
        const std::string n = std::to_string(i);
        // Each item starts on a new line with one tab, while the pad inside a footprint gets two.
        // The pads share 700 net names that come back all over the text, so distant pieces meet
        // the same name; each segment brings a name of its own, counting down from M9000 to M1.
        items += "\t(footprint \"L:R\" (layer \"F.Cu\") (at " + n + " 1) (property \"Reference\" \"R" + n +
                 "\")\n\t\t(pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\") (net \"N" + std::to_string(i % 700) +
                 "\")))\n\t(segment (start 0 0) (end " + n + " 1) (width 0.2) (layer \"F.Cu\") (net \"M" + std::to_string(9000 - i) +
                 "\") (uuid \"00000000-0000-4000-8000-" + n + "\"))\n\t(gr_text \"T" + n + "\" (at 1 2) (layer \"F.SilkS\"))\n";
    }
    return board(items);
}

TEST(BoardReader, ABigBoardReadInPiecesIsTheBoardReadWhole) {
    const std::string text = big_board();
    // A board below this size would not be read in pieces, and the test would then compare one way
    // of reading with itself.
    ASSERT_GE(text.size(), kBigBoardText);
    // The same text with no line where a piece could begin: read in one.
    std::string whole = text;
    // Each line break before a tab becomes a space, so the text keeps its length and its meaning.
    // The search can go on from the same place because the match there is gone.
    for (std::size_t at = whole.find("\n\t"); at != std::string::npos; at = whole.find("\n\t", at)) whole[at] = ' ';
    const BoardModel pieces = read_model(text), one = read_model(whole);
    ASSERT_EQ(pieces.components.size(), 9000u);
    // Numbers are given to names as they first appear in the text. Equal maps show that they do
    // not depend on which thread finishes first or on where the pieces are cut.
    EXPECT_EQ(pieces.nets, one.nets);
    EXPECT_EQ(pieces.nets.size(), 700u + 9000u);
    ASSERT_EQ(pieces.pads.size(), one.pads.size());
    for (std::size_t i = 0; i < one.pads.size(); ++i) {
        ASSERT_EQ(pieces.pads[i].net, one.pads[i].net) << i;
        // A pad's reference is looked up through the model, so this checks that the link from pad
        // to component still holds once the pieces are joined.
        ASSERT_EQ(pad_reference(pieces, pieces.pads[i]), pad_reference(one, one.pads[i])) << i;
    }
    ASSERT_EQ(pieces.tracks.size(), one.tracks.size());
    for (std::size_t i = 0; i < one.tracks.size(); ++i) {
        ASSERT_EQ(pieces.tracks[i].net, one.tracks[i].net) << i;
        // The end's x is the item's index, different for every track, so a piece joined in the
        // wrong place would show up here.
        ASSERT_EQ(pieces.tracks[i].x2, one.tracks[i].x2) << i;
    }
    ASSERT_EQ(pieces.silk_texts.size(), one.silk_texts.size());
    for (std::size_t i = 0; i < one.silk_texts.size(); ++i) ASSERT_EQ(pieces.silk_texts[i].text, one.silk_texts[i].text);
    EXPECT_EQ(pieces.nets.at(1), "N0");  // first seen first
}

TEST(CorpusBoards, EveryModelKeepsItsRules) {
    const fs::path corpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::size_t boards = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".kicad_pcb") continue;
        const auto text = read_utf8_file(entry.path().string());
        ASSERT_TRUE(text.ok());
        const auto read = read_board(text.value());
        ASSERT_TRUE(read.ok()) << entry.path();
        // Every corpus board must be read to its end: a board that breaks off or has text after
        // its closing parenthesis would give a warning.
        EXPECT_TRUE(read.value().warnings.empty()) << entry.path();
        const BoardModel& m = read.value().model;
        std::size_t pads = 0;
        for (const Component& c : m.components) pads += c.pad_count;
        // The pad counts of the components must add up to the pads in the model, so no pad is
        // without a component or counted twice. The zones and their fills keep the same rule
        // below.
        EXPECT_EQ(pads, m.pads.size()) << entry.path();
        std::size_t fills = 0;
        for (const Zone& z : m.zones) fills += z.fill_count;
        EXPECT_EQ(fills, m.zone_fills.size()) << entry.path();
        for (const Pad& p : m.pads) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << entry.path();
        ++boards;
    }
    // Without a minimum, a corpus folder that is empty or holds no boards would pass, since the
    // loop would check nothing.
    EXPECT_GE(boards, 10u);
}

}  // namespace
}  // namespace lumo
