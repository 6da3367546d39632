// The self-rendered layer groups and the interaction overlay, element by element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pcb_draw/board_text.h"
#include "pcb_draw/key_runs.h"
#include "pcb_draw/overlay.h"
#include "pcb_draw/self_layers.h"

namespace lumo {
namespace {

// The drawing, written on one thread and on two, whole and handed on group
// by group, which must all agree.
std::string self_layers(const BoardModel& m) {
    std::string one, two;
    // This plain call gives the text that the other ways of writing are measured against.
    write_self_layers(m, one);
    write_self_layers(m, two, true);
    EXPECT_EQ(one, two);
    for (const bool parallel : {false, true}) {
        std::string drained, left;
        int pieces = 0;
        // The callback takes the text and empties the string, as a real receiver would. What it
        // took plus what is left must equal the whole drawing, so a piece lost, repeated or out of
        // order shows up.
        write_self_layers(m, left, parallel, [&](std::string& piece) {
            drained += piece;
            piece.clear();
            ++pieces;
        });
        EXPECT_EQ(drained + left, one);
        EXPECT_TRUE(left.empty());
        EXPECT_GT(pieces, 4);  // a piece for each copper group at least
    }
    return one;
}

// The content of one self-rendered group.
std::string group(const std::string& doc, const std::string& key) {
    // The quote and bracket after the key make the match exact, so asking for one key cannot find
    // a group whose key merely begins with it.
    const std::string open = "<g class=\"lumo-layer-" + key + "\">";
    const std::size_t start = doc.find(open);
    // An absent group must differ from an empty one, whose content is the empty string.
    if (start == std::string::npos) return "<missing>";
    // Groups may nest, as a custom pad with primitives does, so the depth is counted and only the
    // closing tag that brings it to 0 ends the content. The loop breaks before moving on, which
    // leaves i at that tag's "<" and keeps the tag out of the result.
    std::size_t depth = 1, i = start + open.size();
    const std::size_t content = i;
    while (depth > 0 && i < doc.size()) {
        if (doc.compare(i, 2, "<g") == 0) ++depth;
        if (doc.compare(i, 4, "</g>") == 0 && --depth == 0) break;
        ++i;
    }
    return doc.substr(content, i - content);
}

// A surface-mounted pad without a hole at (10, 20) on net 3. Its number holds angle brackets so
// that the expected texts also show the escaping, and the copper flags follow from `side`.
Pad pad(PadShape shape, double w, double h, double rotation = 0, char side = 'F') {
    return Pad{.number = "A<1>", .shape = shape, .pad_type = PadType::smd, .x = 10, .y = 20,
               .rotation = rotation, .width = w, .height = h, .drill = 0, .on_front = side == 'F',
               .on_back = side == 'B', .side = side, .net = 3};
}

// SVG paints later elements over earlier ones, so this order is also the stacking: zones lowest,
// the board's edge on top, and in each pair the back beneath the front.
TEST(SelfLayers, EmptyModelGivesThirteenEmptyGroupsInOrder) {
    EXPECT_EQ(self_layers(BoardModel{}),
              "<g class=\"lumo-layer-zoneB\"></g><g class=\"lumo-layer-zoneF\"></g><g class=\"lumo-layer-copperB\"></g>"
              "<g class=\"lumo-layer-copperF\"></g><g class=\"lumo-layer-fabB\"></g><g class=\"lumo-layer-fabF\"></g>"
              "<g class=\"lumo-layer-padB\"></g><g class=\"lumo-layer-padF\"></g><g class=\"lumo-layer-via\"></g>"
              "<g class=\"lumo-layer-silkB\"></g><g class=\"lumo-layer-silkF\"></g><g class=\"lumo-layer-crtyd\"></g>"
              "<g class=\"lumo-layer-edge\"></g>");
}

TEST(SelfLayers, ZonesAndCopperByLayer) {
    BoardModel m;
    // The third fill names no layer: it is expected in the front group, in grey instead of a
    // layer's colour.
    m.zone_fills = {{"M0 0 Z", "B.Cu", 1}, {"M1 1 Z", "In1.Cu", 2}, {"M2 2 Z", "", 0}};
    // The second track's tiny y values test the rounding to three decimals: 0.0004 becomes 0.000,
    // while -0.0001 keeps its sign and becomes -0.000.
    m.tracks = {{"In1.Cu", 0, 0, 1, 1, 0.2, 4}, {"F.Cu", 0, 0.0004, 1, -0.0001, 0.25, 5}};
    m.track_arcs = {{"M 0 0 A", "B.Cu", 0.3, 6}};
    const std::string doc = self_layers(m);
    EXPECT_EQ(group(doc, "zoneB"), R"x(<path d="M0 0 Z" data-net="1" fill="#4b7bd0" fill-opacity="0.35" stroke="none"/>)x");
    EXPECT_EQ(group(doc, "zoneF"), R"x(<path d="M2 2 Z" data-net="0" fill="#9a9a9a" fill-opacity="0.35" stroke="none"/>)x");
    // inner layers get groups of their own, beneath both outer sides
    EXPECT_EQ(group(doc, "zoneIn1"), R"x(<path d="M1 1 Z" data-net="2" fill="#c89b3a" fill-opacity="0.35" stroke="none"/>)x");
    EXPECT_EQ(group(doc, "copperIn1"),
              R"x(<path d="M0.000 0.000L1.000 1.000" data-net="4" data-layer="In1.Cu" fill="none" stroke="#c89b3a" stroke-width="0.200" stroke-linecap="round"/>)x");
    // Position 0 means that the inner layer's zone group is the very first thing in the drawing.
    EXPECT_EQ(doc.find("<g class=\"lumo-layer-zoneIn1\">"), 0u);
    EXPECT_LT(doc.find("lumo-layer-copperIn1"), doc.find("lumo-layer-zoneB"));
    EXPECT_EQ(group(doc, "copperF"),
              R"x(<path d="M0.000 0.000L1.000 -0.000" data-net="5" data-layer="F.Cu" fill="none" stroke="#c83434" stroke-width="0.250" stroke-linecap="round"/>)x");
    EXPECT_EQ(group(doc, "copperB"),
              R"x(<path d="M 0 0 A" data-net="6" data-layer="B.Cu" fill="none" stroke="#4b7bd0" stroke-width="0.300" stroke-linecap="round"/>)x");
}

// The tracks and arcs of one net and width on a layer are pieces of one path,
// the paths in the order their first piece comes, tracks before arcs; likewise
// the outlines of one width in a silkscreen, fabrication or courtyard group.
TEST(SelfLayers, ItemsDrawnAlikeArePiecesOfOnePath) {
    BoardModel m;
    // The first and last tracks share layer, net and width and so become one path, although others
    // stand between them. The third differs from them only in width and the fourth only in layer,
    // and each of these gets a path of its own.
    m.tracks = {{"F.Cu", 0, 0, 1, 0, 0.2, 1}, {"F.Cu", 0, 1, 1, 1, 0.2, 2}, {"F.Cu", 0, 2, 1, 2, 0.3, 1},
                {"B.Cu", 0, 3, 1, 3, 0.2, 1}, {"F.Cu", 0, 4, 1, 4, 0.2, 1}};
    // The first arc has the net and width of the second track and joins its path; the second arc
    // matches no track and comes last.
    m.track_arcs = {{"M 5 5 A", "F.Cu", 0.2, 2}, {"M 6 6 A", "F.Cu", 0.2, 3}};
    const std::string doc = self_layers(m);
    // Spells out the element expected for one run, so that the cases below differ only in path
    // data, net, layer, colour and width.
    const auto path = [](std::string d, int net, std::string layer, std::string colour, std::string width) {
        return "<path d=\"" + d + "\" data-net=\"" + std::to_string(net) + "\" data-layer=\"" + layer +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + width + "\" stroke-linecap=\"round\"/>";
    };
    EXPECT_EQ(group(doc, "copperF"), path("M0.000 0.000L1.000 0.000M0.000 4.000L1.000 4.000", 1, "F.Cu", "#c83434", "0.200") +
                                         path("M0.000 1.000L1.000 1.000M 5 5 A", 2, "F.Cu", "#c83434", "0.200") +
                                         path("M0.000 2.000L1.000 2.000", 1, "F.Cu", "#c83434", "0.300") +
                                         path("M 6 6 A", 3, "F.Cu", "#c83434", "0.200"));
    EXPECT_EQ(group(doc, "copperB"), path("M0.000 3.000L1.000 3.000", 1, "B.Cu", "#4b7bd0", "0.200"));

    BoardModel shapes;
    // 0.5 is kept to 0.12 on silkscreen, so it joins the outline of width 0.12; a filled shape stays alone
    shapes.silk_back = {{"M1", 0.1, false, {}}, {"M2", 0.12, false, {}}, {"F", 0.1, true, {}}, {"M3", 0.1, false, {}},
                        {"M4", 0.5, false, {}}};
    // The back's 0.01 is raised to 0.05, the width of the front's outline, so the two become one
    // path across the sides. C2 is marked as filled, which a courtyard ignores, or it could not
    // join.
    shapes.crtyd_front = {{"C1", 0.05, false, {}}};
    shapes.crtyd_back = {{"C2", 0.01, true, {}}, {"C3", 0.1, false, {}}};
    const std::string drawn = self_layers(shapes);
    const std::string round = R"x(" stroke-linecap="round" stroke-linejoin="round"/>)x";
    // Paths come in the order of their first piece: M1 opens the run of width 0.100, M2 that of
    // 0.120, and the filled shape follows as the third.
    EXPECT_EQ(group(drawn, "silkB"),
              R"x(<path d="M1M3" fill="none" stroke="#c8ccd2" stroke-width="0.100)x" + round +
                  R"x(<path d="M2M4" fill="none" stroke="#c8ccd2" stroke-width="0.120)x" + round +
                  R"x(<path d="F" fill="#c8ccd2" stroke="#c8ccd2" stroke-width="0.100"/>)x");
    // the plates of texts are joined within a 20 mm square, by the text's anchor
    for (const double x : {1.0, 11.0, 31.0})
        shapes.silk_texts.push_back(BoardText{.text = "T", .anchor = "middle", .x = x, .y = 1, .layer = "F.SilkS"});
    const std::string silk = group(self_layers(shapes), "silkF");
    std::string near, far;
    // The expected plates are built with the drawing's own functions, so this checks which plates
    // are joined, not their shape. Anchors at x = 1 and 11 fall in the square from 0 to 20, the
    // one at 31 in the next.
    for (const std::size_t i : {0u, 1u}) append_text_plate(near, shapes.silk_texts[i], text_plate(shapes.silk_texts[i]));
    append_text_plate(far, shapes.silk_texts[2], text_plate(shapes.silk_texts[2]));
    // The near plates must open the group, in one path.
    EXPECT_EQ(silk.find("<path d=\"" + near + "\" fill=\"#ffffff\""), 0u) << silk;
    EXPECT_NE(silk.find("<path d=\"" + far + "\" fill=\"#ffffff\""), std::string::npos) << silk;
    // outlines are joined only within a 5 mm square, by the centre of their extent
    shapes.fab_front = {{"P1", 0.1, false, Box{1, 1, 2, 2}}, {"P2", 0.1, false, Box{3, 0, 4, 4}},
                        {"P3", 0.1, false, Box{11, 1, 12, 2}}, {"P4", 0.1, false, Box{1, -2, 2, -1}}};
    // By their centres, P1 (1.5, 1.5) and P2 (3.5, 2) share the square from 0 to 5, though P2's
    // box starts higher. P3 (11.5, 1.5) is two squares further on. P4 (1.5, -1.5) lies in the
    // square from -5 to 0: dividing by 5 has to round down, since cutting -0.3 to 0 would join it
    // to P1.
    const std::string apart = self_layers(shapes);
    const std::string fab = R"x(" fill="none" stroke="#6e7681" stroke-width="0.100)x" + round;
    EXPECT_EQ(group(apart, "fabF"), "<path d=\"P1P2" + fab + "<path d=\"P3" + fab + "<path d=\"P4" + fab);
    // `drawn` was made before the texts and fabrication outlines were added; the courtyard shapes
    // have not changed since.
    EXPECT_EQ(group(drawn, "crtyd"),
              R"x(<path d="C1C2" fill="none" stroke="#ff26e2" stroke-width="0.050" stroke-dasharray="0.15 0.1"/>)x"
              R"x(<path d="C3" fill="none" stroke="#ff26e2" stroke-width="0.100" stroke-dasharray="0.15 0.1"/>)x");
}

// Runs against the plain reading of their meaning: the keys in order of first
// appearance, each with its items in list order; also with keys that repeat
// at once, that collide in the table, and more keys than the table starts with.
TEST(KeyRuns, KeysInOrderOfFirstAppearanceItemsInListOrder) {
    // A hash that returns the key itself lets the test decide which keys look alike to the table.
    struct Identity {
        std::uint64_t operator()(int k) const { return static_cast<std::uint64_t>(k); }
    };
    std::vector<int> many;
    // 7919 and 1733 share no factor, so the remainders run through all 1733 values before they
    // repeat. The 5000 items therefore hold 1733 different keys, each two or three times, and the
    // repeats lie far apart.
    for (int i = 0; i < 5000; ++i) many.push_back((i * 7919) % 1733 * 64);  // multiples of 64 collide more
    const std::vector<std::vector<int>> cases = {{}, {5}, {5, 5, 5}, {1, 2, 1, 2, 3, 1}, {0, 0, 1, 1, 0}, many};
    for (const auto& keys : cases) {
        std::vector<int> order;
        std::vector<std::vector<std::uint32_t>> expected;
        for (std::uint32_t i = 0; i < keys.size(); ++i) {
            // A plain linear search keeps the expected answer independent of any hashing. For {1,
            // 2, 1, 2, 3, 1} it gives the runs {0, 2, 5}, {1, 3} and {4}.
            const auto seen = std::find(order.begin(), order.end(), keys[i]);
            if (seen == order.end()) {
                order.push_back(keys[i]);
                expected.push_back({i});
            } else {
                expected[static_cast<std::size_t>(seen - order.begin())].push_back(i);
            }
        }
        const KeyRuns runs = key_runs<int, Identity>(keys);
        std::vector<std::vector<std::uint32_t>> got;
        // Run r covers the items from starts[r] up to, not including, starts[r + 1], so `starts`
        // has one entry more than there are runs. Writing the test as r + 1 < size also copes with
        // an empty `starts`, where size - 1 would wrap around.
        for (std::size_t r = 0; r + 1 < runs.starts.size(); ++r)
            got.emplace_back(runs.items.begin() + runs.starts[r], runs.items.begin() + runs.starts[r + 1]);
        EXPECT_EQ(got, expected) << keys.size() << " keys";
    }
}

// Widths are brought into limits that depend on the group and on whether the shape is filled. The
// inputs lie outside those limits or are plain zero, except for the edge's 0.2 and the front
// courtyard's 0.1, which must come through as they are.
TEST(SelfLayers, StrokeWidthRules) {
    BoardModel m;
    // Expected widths: the outline's 0.5 is cut to 0.12, a width of 0 becomes 0.1, and the filled
    // shape's 0.05 is raised to 0.08.
    m.silk_front = {{"a", 0.5, false, {}}, {"b", 0, false, {}}, {"c", 0.05, true, {}}};
    m.crtyd_back = {{"d", 0.01, false, {}}};
    m.crtyd_front = {{"e", 0.1, true, {}}};
    // Equal widths end up different here: the outline's 0.05 is raised to 0.08, the filled shape's
    // to 0.1.
    m.fab_back = {{"f", 0.05, false, {}}, {"g", 0.05, true, {}}};
    m.edge = {{"h", 0.2, false, {}}};
    m.silk_texts = {BoardText{.text = "T", .anchor = "middle", .layer = "F.SilkS"}};
    const std::string doc = self_layers(m);
    std::string plate;
    // The plate's path is taken from the same functions that draw it; its stroke, its place before
    // the text and the text's attributes are written out below.
    append_text_plate(plate, m.silk_texts[0], text_plate(m.silk_texts[0]));
    EXPECT_EQ(group(doc, "silkF"),
              R"x(<path d="a" fill="none" stroke="#ffffff" stroke-width="0.120" stroke-linecap="round" stroke-linejoin="round"/>)x"
              R"x(<path d="b" fill="none" stroke="#ffffff" stroke-width="0.100" stroke-linecap="round" stroke-linejoin="round"/>)x"
              R"x(<path d="c" fill="#ffffff" stroke="#ffffff" stroke-width="0.080"/><path d=")x" + plate +
                  R"x(" fill="#ffffff" stroke="#ffffff" stroke-width="0.462" stroke-linejoin="round" pointer-events="none"/><text transform="rotate(-0.00 0.000 0.000)" pointer-events="none" )x"
                  R"x(x="0.000" y="0.000" text-anchor="middle" dominant-baseline="central" font-size="1.050" font-weight="600" )x"
                  R"x(fill="#161b22">T</text>)x");
    EXPECT_EQ(group(doc, "silkB").find("<path d=\"M"), std::string::npos);  // no plates without texts
    // Both sides share one group, the front's shapes first. The front's "e" is marked as filled
    // and still drawn as a dashed outline, and the back's 0.01 is raised to 0.05.
    EXPECT_EQ(group(doc, "crtyd"),
              R"x(<path d="e" fill="none" stroke="#ff26e2" stroke-width="0.100" stroke-dasharray="0.15 0.1"/>)x"
              R"x(<path d="d" fill="none" stroke="#ff26e2" stroke-width="0.050" stroke-dasharray="0.15 0.1"/>)x");
    EXPECT_EQ(group(doc, "fabB"),
              R"x(<path d="f" fill="none" stroke="#565d66" stroke-width="0.080" stroke-linecap="round" stroke-linejoin="round"/>)x"
              R"x(<path d="g" fill="#565d66" stroke="#565d66" stroke-width="0.100"/>)x");
    EXPECT_EQ(group(doc, "edge"),
              R"x(<path d="h" fill="none" stroke="#f2d060" stroke-width="0.200" stroke-linecap="round" stroke-linejoin="round"/>)x");
}

TEST(SelfLayers, PadsAndVias) {
    BoardModel m;
    // The ampersand must come out as &amp; in data-ref, just as the pad number's brackets must be
    // escaped.
    m.components = {Component{.reference = "R&1"}};  // the pads' footprint
    // The circle's rotation of 0.005 is too small to matter: no transform is expected for it.
    m.pads = {pad(PadShape::roundrect, 2, 1), pad(PadShape::oval, 2, 1, 90, 'B'), pad(PadShape::circle, 1.6, 1.2, 0.005), pad(PadShape::custom, 1, 1),
              pad(PadShape::custom, 1, 1)};
    m.pads[2].pad_type = PadType::thru_hole;
    // Of the five pads only this one gets a hole: radius 0.8 / 2 = 0.4, written after the side's
    // last pad so that no copper covers it.
    m.pads[2].drill = 0.8;
    m.pads[3].pad_type = PadType::np_thru_hole;  // drill 0: no hole
    m.pads[4].primitives = {{"M0 0 L1 1", 0.2, false, {}}};
    m.vias = {{1, 2, 0.6, 0.3, 7}};
    const std::string doc = self_layers(m);
    const std::string identity = R"x( data-net="3" data-ref="R&amp;1" data-pad="A&lt;1&gt;")x";
    // a pad is its copper element itself, turned by its own transform
    EXPECT_EQ(group(doc, "padB"),
              "<rect class=\"lumo-pad\"" + identity + " data-size=\"2.000×1.000\" data-shape=\"oval\" data-side=\"B\" "
              "fill=\"#3d6fb5\" x=\"9.000\" y=\"19.500\" width=\"2.000\" height=\"1.000\" rx=\"0.500\" "
              "transform=\"rotate(-90.000 10.000 20.000)\"/>");
    // roundrect: rounded by the default ratio 0.25 of the smaller side; holes after every pad of the side;
    // custom: its anchor, a circle by default, and with primitives a group of the anchor and its primitives
    EXPECT_EQ(group(doc, "padF"),
              "<rect class=\"lumo-pad\"" + identity + " data-size=\"2.000×1.000\" data-shape=\"roundrect\" data-side=\"F\" "
              "fill=\"#c83434\" x=\"9.000\" y=\"19.500\" width=\"2.000\" height=\"1.000\" rx=\"0.250\"/>"
              "<circle class=\"lumo-pad\"" + identity + " data-size=\"1.600×1.200\" data-shape=\"circle\" data-side=\"F\" "
              "fill=\"#c83434\" cx=\"10.000\" cy=\"20.000\" r=\"0.600\"/>"
              "<circle class=\"lumo-pad\"" + identity + " data-size=\"1.000×1.000\" data-shape=\"custom\" data-side=\"F\" "
              "fill=\"#c83434\" cx=\"10.000\" cy=\"20.000\" r=\"0.500\"/>"
              "<g class=\"lumo-pad\"" + identity + " data-size=\"1.000×1.000\" data-shape=\"custom\" data-side=\"F\" "
              "fill=\"#c83434\"><circle cx=\"10.000\" cy=\"20.000\" r=\"0.500\"/><path d=\"M0 0 L1 1\" fill=\"none\" "
              "stroke=\"#c83434\" stroke-width=\"0.200\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></g>"
              "<circle cx=\"10.000\" cy=\"20.000\" r=\"0.400\" fill=\"#161b22\" stroke=\"#555\" stroke-width=\"0.04\" "
              "pointer-events=\"none\"/>");
    // a via is one circle: the hole (0.3) its fill, the copper ring out to 0.6 its stroke
    EXPECT_EQ(group(doc, "via"),
              R"x(<circle class="lumo-via" data-net="7" cx="1.000" cy="2.000" r="0.225" fill="#161b22" stroke="#c08a3e" )x"
              R"x(stroke-width="0.150"/>)x");
    // The drill is cut to the via's 0.6, so hole and via both have radius 0.3 and the stroke is 0.
    // With the earlier drill of 0.3, the ring ran from 0.15 to 0.3: its middle, 0.225, is the
    // radius and its breadth, 0.15, the stroke.
    m.vias = {{1, 2, 0.6, 0.8, 7}};  // a drill wider than the via leaves no ring
    EXPECT_NE(group(self_layers(m), "via").find(R"x(r="0.300" fill="#161b22" stroke="#c08a3e" stroke-width="0.000")x"),
              std::string::npos);
}

// Unlike the self-rendered layers, the overlay writes no empty groups for kinds of item that are
// absent.
TEST(Overlay, EmptyBoardIsTheBareGroup) { EXPECT_EQ(write_overlay(BoardModel{}), "<g class=\"lumo-overlay\"></g>"); }

// The items are painted transparent rather than with no paint at all: by SVG's default rules a
// transparent fill or stroke still receives the pointer, while "none" does not. The highlight
// colour travels with each item in the --hlc property.
TEST(Overlay, EveryCopperItemTransparentWithItsHighlight) {
    BoardModel m;
    m.zone_fills = {{"M0 0 Z", "F.Cu", 1}};
    // The track's 0.05 is expected as 0.080, the least width a trace gets here; the arc's 0.3
    // stays as it is.
    m.tracks = {{"In1.Cu", 0, 0, 1, 1, 0.05, 7}};
    m.track_arcs = {{"M a", "", 0.3, 2}};
    // A via without a drill still gets its hole element, with radius 0, whereas the
    // surface-mounted pad below gets none.
    m.vias = {{1, 2, 0.6, 0, 4}};
    m.components = {Component{.reference = "R&1"}};  // the pads' footprint
    // The first pad is turned by 90 degrees and so wrapped in a group with a transform, although
    // it is a circle; the second pad's 0.005 is again left out.
    m.pads = {pad(PadShape::circle, 1.6, 1.2, 90, 'B'), pad(PadShape::rect, 1, 2, 0.005)};
    m.pads[0].pad_type = PadType::thru_hole;
    m.pads[0].drill = 1;
    m.pads[1].drill = 0.5;  // smd: no hole
    // The order is zones, tracks, arcs, vias, pads, whatever their layer. The drilled pad's hole
    // stands outside the turned group, since a round hole at the pad's centre looks the same at
    // any angle.
    EXPECT_EQ(write_overlay(m),
              R"x(<g class="lumo-overlay"><path class="ov-zone" d="M0 0 Z" data-net="1" fill="transparent" style="--hlc:#c83434"/>)x"
              R"x(<line class="ov-trace" x1="0.000" y1="0.000" x2="1.000" y2="1.000" stroke-width="0.080" data-net="7" )x"
              R"x(stroke="transparent" stroke-linecap="round" style="--hlc:#c89b3a"/>)x"
              R"x(<path class="ov-trace" d="M a" stroke-width="0.300" data-net="2" fill="none" stroke="transparent" )x"
              R"x(stroke-linecap="round" stroke-linejoin="round" style="--hlc:#9a9a9a"/>)x"
              R"x(<g class="lumo-via" data-net="4" style="--hlc:#c9924a"><circle class="pad-body" cx="1.000" cy="2.000" r="0.300" )x"
              R"x(fill="transparent"/><circle class="pad-hole" cx="1.000" cy="2.000" r="0.000" fill="transparent" )x"
              R"x(pointer-events="none"/></g>)x"
              R"x(<g class="lumo-pad" data-net="3" data-ref="R&amp;1" data-pad="A&lt;1&gt;" data-size="1.600×1.200" )x"
              R"x(data-shape="circle" data-side="B" style="--hlc:#4d7fc4"><g transform="rotate(-90.000 10.000 20.000)">)x"
              R"x(<circle class="pad-body" cx="10.000" cy="20.000" r="0.600" fill="transparent"/></g>)x"
              R"x(<circle class="pad-hole" cx="10.000" cy="20.000" r="0.500" fill="transparent" pointer-events="none"/></g>)x"
              R"x(<g class="lumo-pad" data-net="3" data-ref="R&amp;1" data-pad="A&lt;1&gt;" data-size="1.000×2.000" )x"
              R"x(data-shape="rect" data-side="F" style="--hlc:#c83434"><rect class="pad-body" x="9.500" y="19.000" )x"
              R"x(width="1.000" height="2.000" fill="transparent"/></g></g>)x");
}

}  // namespace
}  // namespace lumo
