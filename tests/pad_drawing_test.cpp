// Pad bodies, holes and sides as the drawings write them, over near-copies
// of one pad at (10 20).
#include <gtest/gtest.h>

#include <string>

#include "pcb_draw/overlay.h"
#include "pcb_draw/pad_geometry.h"
#include "pcb_draw/self_layers.h"

namespace lumo {
namespace {

// Base pad for the tests, centred on (10 20). The designated initialisers leave the other members
// at their defaults, and the tests rely on those: a pad built here lands in the front group only
// and counts as having outer copper until a test says otherwise. The net of 3 comes back as
// data-net="3" in the group texts below.
Pad pad(PadShape shape, double w, double h) {
    return Pad{.number = "1", .shape = shape, .pad_type = PadType::smd, .x = 10, .y = 20,
               .width = w, .height = h, .net = 3};
}

// The default paint has no text before or after the geometry, so the expected strings hold bare
// elements. Its colour shows only where a primitive is stroked. The flush has to come before the
// return, since the result is read from the string the buffer writes to.
std::string shape_of(const Pad& p, const PadPaint& paint = {"", "", "#c83434"}) {
    std::string out;
    SvgBuffer to(out);
    append_pad_shape(to, p, paint);
    to.flush();
    return out;
}

// Both attribute strings are empty, so what comes back is the hole's geometry alone, with its
// transform if it is turned.
std::string hole_of(const Pad& p) {
    std::string out;
    SvgBuffer to(out);
    append_pad_hole(to, p, "", "");
    to.flush();
    return out;
}

// One row of the tables below. The expected text is compared exactly, so attribute order, spacing
// and the three decimals all count; the description is printed on a mismatch.
struct ShapeCase {
    const char* what;
    Pad pad;
    std::string expected;
};

// The pad is taken by value, so a change stays within its own case. The parameter is a plain
// function pointer, so the lambdas passed in cannot capture anything.
Pad with(Pad p, void (*change)(Pad&)) {
    change(p);
    return p;
}

TEST(PadShape, EachShapeAsKiCadDrawsIt) {
    // Ratios are taken of the smaller side, here 1: a chamfer of 0.2 cuts from (9 19.7) to (9.2
    // 19.5), and 0.7 is held at 0.5. The first, second and fourth chamfer flags are top left, top
    // right and bottom right. A delta is shared between both ends of both edges: delta_y 0.4 moves
    // the top corners in by 0.2, to 9.2 and 10.8, and the bottom ones out by 0.2, to 8.8 and 11.2.
    const ShapeCase cases[] = {
        {"rect", pad(PadShape::rect, 2, 1), R"(<rect x="9.000" y="19.500" width="2.000" height="1.000"/>)"},
        {"oval: rounded by the smaller half side", pad(PadShape::oval, 2, 1),
         R"(<rect x="9.000" y="19.500" width="2.000" height="1.000" rx="0.500"/>)"},
        {"roundrect: the ratio times the smaller side", with(pad(PadShape::roundrect, 2, 1), [](Pad& p) { p.roundrect_ratio = 0.1; }),
         R"(<rect x="9.000" y="19.500" width="2.000" height="1.000" rx="0.100"/>)"},
        {"roundrect: at most half the smaller side", with(pad(PadShape::roundrect, 2, 1), [](Pad& p) { p.roundrect_ratio = 0.8; }),
         R"(<rect x="9.000" y="19.500" width="2.000" height="1.000" rx="0.500"/>)"},
        {"circle: the smaller half size", pad(PadShape::circle, 1.6, 1.2), R"(<circle cx="10.000" cy="20.000" r="0.600"/>)"},
        {"rect with its top left corner chamfered",
         with(pad(PadShape::rect, 2, 1), [](Pad& p) { p.chamfer_ratio = 0.2, p.chamfered = {true, false, false, false}; }),
         R"(<path d="M 9.000 20.500 L 9.000 19.700 L 9.200 19.500 L 11.000 19.500 L 11.000 20.500 L 9.000 20.500 Z"/>)"},
        {"roundrect with its bottom right corner chamfered, the others rounded",
         with(pad(PadShape::roundrect, 2, 1), [](Pad& p) { p.chamfer_ratio = 0.2, p.chamfered = {false, false, false, true}; }),
         R"(<path d="M 9.000 20.250 L 9.000 19.750 A 0.250 0.250 0 0 1 9.250 19.500 L 10.750 19.500 )"
         R"(A 0.250 0.250 0 0 1 11.000 19.750 L 11.000 20.300 L 10.800 20.500 L 9.250 20.500 )"
         R"(A 0.250 0.250 0 0 1 9.000 20.250 Z"/>)"},
        {"chamfer ratio above a half: cut at half the smaller side",
         with(pad(PadShape::rect, 2, 1), [](Pad& p) { p.chamfer_ratio = 0.7, p.chamfered = {false, true, false, false}; }),
         R"(<path d="M 9.000 20.500 L 9.000 19.500 L 10.500 19.500 L 11.000 20.000 L 11.000 20.500 L 9.000 20.500 Z"/>)"},
        {"trapezoid narrowed at the top by rect_delta y",
         with(pad(PadShape::trapezoid, 2, 1), [](Pad& p) { p.delta_y = 0.4; }),
         R"(<path d="M9.200 19.500 L10.800 19.500 L11.200 20.500 L8.800 20.500 Z"/>)"},
        {"trapezoid narrowed at the right by rect_delta x",
         with(pad(PadShape::trapezoid, 2, 1), [](Pad& p) { p.delta_x = 0.4; }),
         R"(<path d="M9.000 19.300 L11.000 19.700 L11.000 20.300 L9.000 20.700 Z"/>)"},
        {"custom: a circle anchor of half the width", pad(PadShape::custom, 1.2, 0.8),
         R"(<circle cx="10.000" cy="20.000" r="0.600"/>)"},
        {"custom: a rect anchor, then a fill, a fill with a width and a line",
         with(pad(PadShape::custom, 1, 1),
              [](Pad& p) {
                  p.anchor = PadAnchor::rect;
                  // The three kinds of primitive: filled with no width gets no stroke, filled with
                  // a width gets a stroke in the paint's colour as well, and unfilled gets
                  // fill="none" and a stroke. The paths need not be real geometry, as they must
                  // come out unchanged.
                  p.primitives = {{"M1 Z", 0, true, {}}, {"M2 Z", 0.1, true, {}}, {"M3", 0.2, false, {}}};
              }),
         R"(<rect x="9.500" y="19.500" width="1.000" height="1.000"/><path d="M1 Z"/>)"
         R"(<path d="M2 Z" stroke="#c83434" stroke-width="0.100" stroke-linecap="round" stroke-linejoin="round"/>)"
         R"(<path d="M3" fill="none" stroke="#c83434" stroke-width="0.200" stroke-linecap="round" stroke-linejoin="round"/>)"},
        {"turned: a rotation group about the position", with(pad(PadShape::rect, 2, 1), [](Pad& p) { p.rotation = 90; }),
         R"x(<g transform="rotate(-90.000 10.000 20.000)"><rect x="9.000" y="19.500" width="2.000" height="1.000"/></g>)x"},
        {"barely turned: no group", with(pad(PadShape::rect, 2, 1), [](Pad& p) { p.rotation = 0.005; }),
         R"(<rect x="9.000" y="19.500" width="2.000" height="1.000"/>)"},
        {"offset: the copper moves in the pad's frame, turned about the position",
         with(pad(PadShape::rect, 2, 1), [](Pad& p) { p.rotation = -45, p.offset_x = 0.5, p.offset_y = -0.25; }),
         R"x(<g transform="rotate(45.000 10.000 20.000)"><rect x="9.500" y="19.250" width="2.000" height="1.000"/></g>)x"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(shape_of(c.pad), c.expected) << c.what;
}

// A pad drawn as one element carries its turn itself, whatever its shape;
// a custom pad is one element only without primitives.
TEST(PadShape, OneElementCarriesItsOwnTurn) {
    // Unlike shape_of, this goes through append_pad_element, which puts the transform on the
    // element itself instead of wrapping it in a group. The class text belongs straight after the
    // tag name, before the geometry.
    const auto element_of = [](const Pad& p) {
        std::string out;
        SvgBuffer to(out);
        append_pad_element(to, p, PadPaint{" class=\"lumo-pad\"", "", "#c83434"});
        to.flush();
        return out;
    };
    // The offset circle shows why even a round pad needs its turn: drawn at (10.5 20) and turned
    // by -90 about (10 20), it ends up at (10 19.5).
    const ShapeCase cases[] = {
        {"unturned rect", pad(PadShape::rect, 2, 1), R"(<rect class="lumo-pad" x="9.000" y="19.500" width="2.000" height="1.000"/>)"},
        {"turned oval", with(pad(PadShape::oval, 2, 1), [](Pad& p) { p.rotation = 30; }),
         R"x(<rect class="lumo-pad" x="9.000" y="19.500" width="2.000" height="1.000" rx="0.500" transform="rotate(-30.000 10.000 20.000)"/>)x"},
        {"turned circle with an offset: turned about the position",
         with(pad(PadShape::circle, 1, 1), [](Pad& p) { p.rotation = 90, p.offset_x = 0.5; }),
         R"x(<circle class="lumo-pad" cx="10.500" cy="20.000" r="0.500" transform="rotate(-90.000 10.000 20.000)"/>)x"},
        {"turned trapezoid", with(pad(PadShape::trapezoid, 2, 1), [](Pad& p) { p.delta_y = 0.4, p.rotation = 45; }),
         R"x(<path class="lumo-pad" d="M9.200 19.500 L10.800 19.500 L11.200 20.500 L8.800 20.500 Z" transform="rotate(-45.000 10.000 20.000)"/>)x"},
    };
    for (const ShapeCase& c : cases) {
        EXPECT_TRUE(pad_is_one_element(c.pad)) << c.what;
        EXPECT_EQ(element_of(c.pad), c.expected) << c.what;
    }
    Pad custom = pad(PadShape::custom, 1, 1);
    EXPECT_TRUE(pad_is_one_element(custom));
    // The anchor is already one element, so a single primitive makes two and the pad no longer
    // qualifies.
    custom.primitives = {{"M1 Z", 0, true, {}}};
    EXPECT_FALSE(pad_is_one_element(custom));
}

TEST(PadShape, OverlayPaintGoesOnEveryElement) {
    Pad custom = pad(PadShape::custom, 1, 1);
    custom.primitives = {{"M1 Z", 0, true, {}}, {"M2", 0.2, false, {}}};
    // The unfilled line carries its own fill="none" and must not get the paint's fill too, because
    // XML does not allow an attribute twice on one element.
    EXPECT_EQ(shape_of(custom, PadPaint{" class=\"pad-body\"", " fill=\"transparent\"", "transparent"}),
              R"(<circle class="pad-body" cx="10.000" cy="20.000" r="0.500" fill="transparent"/>)"
              R"(<path class="pad-body" d="M1 Z" fill="transparent"/>)"
              R"(<path class="pad-body" d="M2" fill="none" stroke="transparent" stroke-width="0.200" stroke-linecap="round" )"
              R"(stroke-linejoin="round"/>)");
}

TEST(PadHole, RoundOrSlotAtThePositionTurnedWithThePad) {
    // A hole is round when its height equals the drill or is left unset, with half the drill as
    // radius. Otherwise it is a slot rounded by half its smaller side: 0.6 by 1.2 starts at (9.7
    // 19.4) with rx 0.3. The copper's offset of 1 in the last case leaves x at 10 - 0.6 = 9.4.
    const ShapeCase cases[] = {
        {"round", with(pad(PadShape::circle, 2, 2), [](Pad& p) { p.drill = p.drill_height = 0.8; }),
         R"(<circle cx="10.000" cy="20.000" r="0.400"/>)"},
        {"round without a height", with(pad(PadShape::circle, 2, 2), [](Pad& p) { p.drill = 0.8; }),
         R"(<circle cx="10.000" cy="20.000" r="0.400"/>)"},
        {"slot", with(pad(PadShape::oval, 2, 3), [](Pad& p) { p.drill = 0.6, p.drill_height = 1.2; }),
         R"(<rect x="9.700" y="19.400" width="0.600" height="1.200" rx="0.300"/>)"},
        {"turned slot, the copper offset: the hole stays at the position",
         with(pad(PadShape::oval, 2, 3), [](Pad& p) { p.drill = 1.2, p.drill_height = 0.6, p.rotation = 90, p.offset_x = 1; }),
         R"x(<rect x="9.400" y="19.700" width="1.200" height="0.600" rx="0.300" transform="rotate(-90.000 10.000 20.000)"/>)x"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(hole_of(c.pad), c.expected) << c.what;
}

// The content of one self-rendered group.
std::string group(const std::string& doc, const std::string& key) {
    const std::string open = "<g class=\"lumo-layer-" + key + "\">";
    // The key must name a group that the document holds. The content ends where the next layer
    // group opens, not at the first "</g>", so groups nested inside a layer do not cut it short.
    const std::size_t start = doc.find(open) + open.size();
    const std::size_t end = doc.find("<g class=\"lumo-layer-", start);
    return doc.substr(start, end - start - 4);  // less the closing "</g>"
}

TEST(PadSides, PadsWithoutOuterCopperGoBeneathTheOthers) {
    BoardModel m;
    Pad copper = pad(PadShape::rect, 2, 2);
    Pad paste = pad(PadShape::rect, 1, 1);
    paste.number = "";
    paste.outer_copper = false;
    m.components = {Component{.reference = "R1"}};  // the pads' footprint
    // The paste pad is listed last but expected first, so the order checked cannot come from the
    // model's own order. In SVG later elements cover earlier ones, which keeps the copper on top.
    m.pads = {copper, paste};
    std::string doc;
    write_self_layers(m, doc);
    const std::string padF = group(doc, "padF");
    EXPECT_LT(padF.find("data-pad=\"\""), padF.find("data-pad=\"1\""));
    EXPECT_EQ(group(doc, "padB"), "");
    const std::string overlay = write_overlay(m);
    EXPECT_LT(overlay.find("data-pad=\"\""), overlay.find("data-pad=\"1\""));
    // The comparison above would also hold if the numbered pad were missing, since npos is larger
    // than any position; this rules that out.
    EXPECT_NE(overlay.find("data-pad=\"1\""), std::string::npos);
}

TEST(PadSides, EachPadInTheGroupsOfItsCopperOnceInTheOverlayHolesAfterBodies) {
    BoardModel m;
    Pad through = pad(PadShape::circle, 2, 2);
    through.pad_type = PadType::thru_hole;
    through.drill = through.drill_height = 1;
    through.on_back = true;
    through.side = 'B';  // its footprint's side
    Pad front = pad(PadShape::rect, 1, 1);
    front.number = "2";
    Pad back = pad(PadShape::rect, 1, 1);
    back.number = "3";
    back.on_front = false, back.on_back = true, back.side = 'B';
    Pad bare = pad(PadShape::circle, 3, 3);  // an unplated hole with no copper
    bare.number = "4";
    bare.pad_type = PadType::np_thru_hole;
    bare.drill = bare.drill_height = 3;
    bare.on_front = bare.on_back = bare.outer_copper = false;
    // No pad here names a footprint, yet data-ref="R1" is expected on them, so they all depend on
    // this single component being in the model.
    m.components = {Component{.reference = "R1"}};  // the pads' footprint
    m.pads = {through, front, back, bare};
    std::string doc;
    write_self_layers(m, doc);
    const std::string ids = R"( data-net="3" data-ref="R1" data-pad=")";
    const std::string circle = R"( cx="10.000" cy="20.000" r="1.000"/>)";
    const std::string square = R"( x="9.500" y="19.500" width="1.000" height="1.000"/>)";
    // The radius is half the drill of 1. Holes follow all the bodies so that they are painted over
    // the copper, and pointer-events="none" lets the mouse reach the pad underneath.
    const std::string hole = R"(<circle cx="10.000" cy="20.000" r="0.500" fill="#161b22" stroke="#555" )"
                             R"(stroke-width="0.04" pointer-events="none"/>)";
    const std::string front_paint = R"( fill="#c83434")";
    const std::string back_paint = R"( fill="#3d6fb5")";
    // data-side names the group being written, not the pad's own side: the through pad has side
    // 'B' but reads "F" here. As the whole group is compared, a trace of the bare hole or of the
    // back pad would fail too.
    EXPECT_EQ(group(doc, "padF"),
              "<circle class=\"lumo-pad\"" + ids + "1\" data-size=\"2.000×2.000\" data-shape=\"circle\" data-side=\"F\"" +
                  front_paint + circle + "<rect class=\"lumo-pad\"" + ids +
                  "2\" data-size=\"1.000×1.000\" data-shape=\"rect\" data-side=\"F\"" + front_paint + square + hole);
    // The through pad's body is repeated in the back colour, but its hole is not: it is expected
    // in the front group alone.
    EXPECT_EQ(group(doc, "padB"),
              "<circle class=\"lumo-pad\"" + ids + "1\" data-size=\"2.000×2.000\" data-shape=\"circle\" data-side=\"B\"" +
                  back_paint + circle + "<rect class=\"lumo-pad\"" + ids +
                  "3\" data-size=\"1.000×1.000\" data-shape=\"rect\" data-side=\"B\"" + back_paint + square + hole);
    const std::string overlay = write_overlay(m);
    // In the overlay the side does come from the pad itself, so the through pad reads "B".
    const std::string once = "data-pad=\"1\" data-size=\"2.000×2.000\" data-shape=\"circle\" data-side=\"B\" "
                             "style=\"--hlc:#4d7fc4\"><circle class=\"pad-body\"";
    // This has to stop the test on failure: if the pad were absent, find and rfind below would
    // both give npos and compare equal.
    ASSERT_NE(overlay.find(once), std::string::npos);
    EXPECT_EQ(overlay.find("data-pad=\"1\""), overlay.rfind("data-pad=\"1\""));  // once, on its footprint's side
    EXPECT_NE(overlay.find("data-pad=\"4\""), std::string::npos);  // the bare hole only in the overlay
    EXPECT_EQ(doc.find("data-pad=\"4\""), std::string::npos);
}

}  // namespace
}  // namespace lumo
