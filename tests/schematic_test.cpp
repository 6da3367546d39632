// Schematic reading and drawing with small inline sheets, and the corpus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "common/file_io.h"
#include "run_program.h"
#include "common/number_format.h"
#include "read_model.h"
#include "sch/netlist.h"
#include "sch/schematic_renderer.h"
#include "sch/svg_text.h"
#include "sexpr/kicad_names.h"
#include "sexpr_tree.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using lumo::testing::Node;
using lumo::testing::read_sheet;

// A library with a two-pin resistor (a rectangle and pins up and down), a
// two-unit part, and a power symbol.
const std::string kLibrary = R"((lib_symbols
  (symbol "Device:R" (pin_names (offset 0))
    (symbol "R_0_1" (rectangle (start -1 2.5) (end 1 -2.5)) (polyline (pts (xy 0 0) (xy 2 0))))
    (symbol "R_1_1" (pin passive line (at 0 3.81 270) (length 1.27)) (pin passive line (at 0 -3.81 90))))
  (symbol "Dual:U" (symbol "U_1_1" (pin input line (at -5 0 0) (length 2))) (symbol "U_2_1" (pin input line (at 5 0 180) (length 2)) (circle (center 0 0) (radius 1))))
  (symbol "power:GND" (symbol "GND_0_1" (pin power_in line (at 0 0 270) (length 0))))))";

// Puts the shared library into the sheet, so the tests can place Device:R, Dual:U and power:GND
// without defining them. Tests that need a sheet without a library write out the whole text
// instead.
std::string sheet(const std::string& items) { return "(kicad_sch (version 20231120) " + kLibrary + "\n" + items + ")"; }

// The extra text goes inside the (at ...) list, before its closing parenthesis. So " 0) (unit 2"
// ends that list early and opens another, which the builder then closes: "(at 80 50 0) (unit 2)".
// A plain " 90" is simply the angle.
std::string symbol(const std::string& lib_id, double x, double y, const std::string& extra = "",
                   const std::string& reference = "R1", const std::string& value = "10k") {
    return "(symbol (lib_id \"" + lib_id + "\") (at " + std::to_string(x) + " " + std::to_string(y) + extra +
           ") (property \"Reference\" \"" + reference + "\" (at 0 0 0)) (property \"Value\" \"" + value + "\" (at 0 0 0)))";
}

// A wire of two points. std::to_string writes six decimals, enough for the coordinates used here,
// such as 16.19.
std::string wire(double x1, double y1, double x2, double y2) {
    return "(wire (pts (xy " + std::to_string(x1) + " " + std::to_string(y1) + ") (xy " + std::to_string(x2) + " " +
           std::to_string(y2) + ")))";
}

// The connection point of the resistor's pin at library (0, 3.81).
Point first_pin_end(const PlacedSymbol& s) { return s.pins.empty() ? Point{} : s.pins[0].from; }

// Formats a number with the same function the expected SVG coordinates follow, for positions a
// test has to compute and cannot write as a literal.
std::string fixed3(double v) {
    std::string s;
    append_fixed3(s, v);
    return s;
}

// Renders a text as a design of one sheet. Sub-sheets named in the text are not loaded, since no
// way to read other files is given.
RenderedSchematic render_one(const std::string& text) { return render_schematic(single_sheet_design(read_sheet(text))); }

// Counts matches that don't overlap, because each search starts after the last match. The searched
// text must not be empty: the position would then never advance and the loop would not end.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Pin 1 is at library (0, 3.81), which is above the symbol on the sheet, and 90 degrees brings it
// to the left. At 270 degrees it is on the right, and mirror x, which flips up and down, leaves it
// there: 103.81. Mirrored first, the pin would be below and the turn would bring it to the left,
// so this case tells the two orders apart.
TEST(ReadSchematic, TurnThenMirror) {
    const struct {
        std::string placement;  // after "(at 100 50"
        std::string mirror;
        double x, y;
    } cases[] = {
        {"", "", 100, 50 - 3.81},
        {"", " (mirror x)", 100, 50 + 3.81},
        {"", " (mirror y)", 100, 50 - 3.81},
        {" 90", "", 100 - 3.81, 50},
        {" 180", "", 100, 50 + 3.81},
        // turned first, then mirrored: KiCad puts pin 1 of bms-c1's R37 (270, mirror x) on the right
        {" 270", " (mirror x)", 100 + 3.81, 50},
        {" 90", " (mirror y)", 100 + 3.81, 50},
        {" 90", " (mirror x)", 100 - 3.81, 50},
    };
    for (const auto& c : cases) {
        // The turn is written inside the (at ...) list and the mirror as a list of its own after
        // it, hence the two separate strings in each case.
        const auto model = read_sheet(sheet("(symbol (lib_id \"Device:R\") (at 100 50" + c.placement + ")" + c.mirror + ")"));
        ASSERT_EQ(model.placed.size(), 1u);
        const Point p = first_pin_end(model.placed[0]);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.placement << c.mirror;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.placement << c.mirror;
    }
    // library (2, 0) of the polyline under mirror y lands at (x - 2, y); at 90 degrees at (x, y - 2)
    const auto mirrored = read_sheet(sheet("(symbol (lib_id \"Device:R\") (at 10 10) (mirror y))"));
    // Shape 0 is the resistor's rectangle and shape 1 its polyline, whose second point is library
    // (2, 0). Mirrored in y it lies at 10 - 2 = 8.
    EXPECT_NEAR(mirrored.placed[0].shapes[1].points[1].x, 8, 1e-9);
    const auto turned = read_sheet(sheet("(symbol (lib_id \"Device:R\") (at 10 10 90))"));
    EXPECT_NEAR(turned.placed[0].shapes[1].points[1].x, 10, 1e-9);
    // Turned by 90 degrees, the point to the right of the symbol goes to above it, so y drops from
    // 10 to 8 while x returns to 10.
    EXPECT_NEAR(turned.placed[0].shapes[1].points[1].y, 8, 1e-9);
}

TEST(ReadSchematic, SymbolsPropertiesBoxesAndPins) {
    const auto model = read_sheet(sheet(
        symbol("Device:R", 10, 20) + symbol("Missing:X", 30, 40, "", "X1", "") + symbol("Dual:U", 50, 50, "", "U1", "") +
        "(symbol (lib_id \"Device:R\") (at 1 2) (property \"reference\" \"no\") (property \"mpn\" \"M1\") "
        "(property \"Lcsc\" \"C5\") (property \"JLCPCB\" \"C6\"))" +
        "(symbol (at 1 2) (property \"Reference\" \"no lib_id\"))"));
    // Five symbols are written and the last, without a lib_id, is dropped. The one whose library
    // entry does not exist is kept.
    ASSERT_EQ(model.placed.size(), 4u);
    const PlacedSymbol& r = model.placed[0];
    EXPECT_EQ(r.reference, "R1");
    EXPECT_EQ(r.value, "10k");
    EXPECT_EQ(r.pin_count, 2u);
    EXPECT_EQ(r.pins[0].number, "");  // "~" is no name and no number
    // Order is left, top, right, bottom. The rectangle reaches x = 9, the polyline ends at 10 + 2
    // = 12, and the pins' outer ends at 20 - 3.81 and 20 + 3.81 set top and bottom.
    EXPECT_EQ(r.bbox, (std::array<double, 4>{9, 16.19, 12, 23.81}));
    const PlacedSymbol& missing = model.placed[1];
    EXPECT_TRUE(missing.shapes.empty());
    EXPECT_EQ(missing.pin_count, 0u);
    // Without a library entry there is nothing to measure, so the box is 1.27 to each side of the
    // symbol's position and never empty.
    EXPECT_EQ(missing.bbox, (std::array<double, 4>{30 - 1.27, 40 - 1.27, 30 + 1.27, 40 + 1.27}));
    // The property "reference" in lower case is not the reference, although the part-number
    // properties match in any case.
    EXPECT_EQ(model.placed[3].reference, "");
    EXPECT_EQ(model.placed[3].mpn, "M1");
    // Both "Lcsc" and "JLCPCB" fill this member, and of the two here the second, C6, is kept.
    EXPECT_EQ(model.placed[3].lcsc, "C6");
}

// A symbol of two units draws the placed unit only, with the unit letter after its reference.
TEST(ReadSchematic, MultiUnitSymbolDrawsOneUnitPerPlacement) {
    // The extra text closes the (at ...) list and opens (unit ...), which the builder closes
    // again.
    const auto model = read_sheet(sheet(symbol("Dual:U", 50, 50, " 0) (unit 1", "U1", "") +
                                            symbol("Dual:U", 80, 50, " 0) (unit 2", "U1", "")));
    ASSERT_EQ(model.placed.size(), 2u);
    const PlacedSymbol& first = model.placed[0];
    const PlacedSymbol& second = model.placed[1];
    EXPECT_EQ(first.pin_count, 1u);
    // The circle belongs to unit 2, so unit 1 has a pin and no shape at all.
    EXPECT_TRUE(first.shapes.empty());
    EXPECT_NEAR(first_pin_end(first).x, 45, 1e-9);
    EXPECT_EQ(second.pin_count, 1u);
    ASSERT_EQ(second.shapes.size(), 1u);
    EXPECT_EQ(second.shapes[0].kind, SymbolShape::Kind::circle);
    // The pin of unit 2 is at library x = 5, hence 80 + 5. Unit 1 has its pin at -5, hence 45 for
    // the symbol at 50.
    EXPECT_NEAR(first_pin_end(second).x, 85, 1e-9);
    const std::string svg = render_schematic(single_sheet_design(model)).svg;
    // One pin for each placement. If both placements drew the whole part, there would be four.
    EXPECT_EQ(count(svg, "class=\"lumo-pin\""), 2u);
    EXPECT_EQ(count(svg, ">U1A</text>"), 1u);
    EXPECT_EQ(count(svg, ">U1B</text>"), 1u);
    // a unit number no int holds is no unit number: the first unit is placed
    for (const char* unit : {"1e55", "-1e55", "nan", "1.5"}) {
        const auto odd = read_sheet(sheet(symbol("Dual:U", 50, 50, std::string(" 0) (unit ") + unit, "U1", "")));
        ASSERT_EQ(odd.placed.size(), 1u) << unit;
        EXPECT_EQ(odd.placed[0].unit, 1) << unit;
    }
}

// Net ids of a one-sheet design's wires, and the names of the nets.
struct SheetNetsSeen {
    // One net id for each wire, in the order the wires are written.
    std::vector<std::uint64_t> wires;
    // Holds just the nets that have a name, so a net made of bare wires shows up in wires and not
    // here.
    std::map<std::uint64_t, std::string> names;
};

// Takes items for a sheet with the shared library, resolves the design's nets and copies out what
// the cases compare, so the result does not depend on the design or the netlist, which end with
// this function.
SheetNetsSeen nets_of(const std::string& items) {
    const SchematicDesign design = single_sheet_design(read_sheet(sheet(items)));
    const Netlist netlist = resolve_nets(design);
    SheetNetsSeen seen{netlist.sheets[0].wires, {}};
    for (const auto& net : netlist.nets)
        if (!net.name.empty()) seen.names[net.id] = net.name;
    return seen;
}

// Net ids count from 1, so {1, 1} means two joined wires and {1, 2} two separate nets. The T case
// and the junction case have the same wires and differ just in the junction, which is what joins
// them.
TEST(ResolveNets, WiresLabelsJunctionsAndPinsOnOneSheet) {
    const struct {
        const char* what;
        std::string items;
        std::vector<std::uint64_t> wires;
        // A local label's name gets the sheet's path in front, "/SDA" on the root, while global
        // labels and power symbols name the net as they are. The GND symbol lies at x = 90.004 and
        // still meets the wire's end at 90, so small offsets are tolerated. In the last case both
        // resistors are on the net and R1 gives the name; its pin has no number, so nothing
        // follows "Pad".
        std::map<std::uint64_t, std::string> names;
    } cases[] = {
        {"joined end to end", wire(0, 0, 10, 0) + wire(10, 0, 10, 10), {1, 1}, {}},
        {"a T without a junction stays two nets", wire(20, 0, 30, 0) + wire(25, 0, 25, 10), {1, 2}, {}},
        {"a junction joins the wire it lies on", wire(20, 0, 30, 0) + wire(25, 0, 25, 10) + "(junction (at 25 0))", {1, 1}, {}},
        {"two labels of one name", wire(40, 0, 50, 0) + wire(60, 0, 70, 0) +
             "(label \"SDA\" (at 45 0 0)) (label \"SDA\" (at 70 0 0))", {1, 1}, {{1, "/SDA"}}},
        {"a global label beats a local one, by name as it is", wire(0, 0, 10, 0) +
             "(label \"LOCAL\" (at 0 0 0)) (global_label \"BUS_A\" (shape input) (at 10 0 0))", {1}, {{1, "BUS_A"}}},
        {"a power symbol names its net", wire(80, 0, 90, 0) + symbol("power:GND", 90.004, 0, "", "#PWR1", "GND"),
             {1}, {{1, "GND"}}},
        {"of two local labels the first in name order", wire(0, 50, 1, 50) +
             "(label \"SECOND\" (at 1 50 0)) (label \"FIRST\" (at 0 50 0))", {1}, {{1, "/FIRST"}}},
        {"pins without a label name the net after a pin", wire(10, 16.19, 10, 10) + symbol("Device:R", 10, 20) +
             wire(30, 16.19, 10, 10) + symbol("Device:R", 30, 20, "", "R2", "1k"), {1, 1}, {{1, "Net-(R1-Pad)"}}},
    };
    for (const auto& c : cases) {
        const SheetNetsSeen seen = nets_of(c.items);
        EXPECT_EQ(seen.wires, c.wires) << c.what;
        EXPECT_EQ(seen.names, c.names) << c.what;
    }
}

TEST(ReadSchematic, NoWiresNoNets) {
    // Written without the shared library, so that the library must be empty too.
    const auto model = read_sheet("(kicad_sch (label \"A\" (at 0 0 0)))");
    EXPECT_TRUE(model.wires.empty());
    EXPECT_TRUE(model.library.empty());
    EXPECT_EQ(render_one("(kicad_sch (label \"A\" (at 0 0 0)))").meta.track_count, 0u);
}

TEST(RenderSchematic, EmptyAndOneWire) {
    // With nothing to measure, the view runs from -5 to 105 on both axes, a 100 by 100 area with 5
    // added on each side.
    const auto empty = render_one("(kicad_sch)");
    // The whole text is compared, so the layer groups are expected even when empty. Their order
    // matters: SVG paints later elements over earlier ones, and the hotspots come last, on top.
    EXPECT_EQ(empty.svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-5.000 -5.000 110.000 110.000\" "
              "preserveAspectRatio=\"xMidYMid meet\" font-family=\"ui-sans-serif,system-ui,sans-serif\">"
              "<rect class=\"lumo-board-sub\" x=\"-5.000\" y=\"-5.000\" width=\"110.000\" height=\"110.000\" "
              "fill=\"#0c130f\"/><g class=\"lumo-sheet\" data-sheet=\"0\" data-sheet-path=\"/\">"
              "<g class=\"lumo-layer-copper\"></g><g class=\"lumo-layer-bus\"></g><g class=\"lumo-layer-via\"></g>"
              "<g class=\"lumo-layer-pad\"></g><g class=\"lumo-layer-label\"></g><g class=\"lumo-layer-text\"></g>"
              "<g class=\"lumo-layer-sheet\"></g><g class=\"lumo-layer-hotspot\"></g></g></svg>");
    EXPECT_EQ(meta_to_json(empty.meta, JsonStyle::compact),
              R"({"width_mm":110.0,"height_mm":110.0,"view_box":[-5.0,-5.0,110.0,110.0],"net_names":{},"components":[],)"
              R"("track_count":0,"via_count":0,"pad_count":0,)"
              R"("sheets":[{"path":"/","name":"","file":"","parent":-1,"missing":false,"view_box":[-5.0,-5.0,110.0,110.0]}],)"
              R"("nets":[]})");
    const auto one = render_one("(kicad_sch (wire (pts (xy 10 10) (xy 20 10))))");
    // The wire runs from (10, 10) to (20, 10). With 5 added on each side the view starts at (5, 5)
    // and is 20 wide and 10 high, although the wire itself has no height.
    EXPECT_NE(one.svg.find("viewBox=\"5.000 5.000 20.000 10.000\""), std::string::npos);
    EXPECT_NE(one.svg.find("<g class=\"lumo-layer-copper\"><line x1=\"10.000\" y1=\"10.000\" x2=\"20.000\" y2=\"10.000\" "
                           "data-net=\"1\" stroke=\"#4f8f6f\" stroke-width=\"0.180\" stroke-linecap=\"round\"/></g>"),
              std::string::npos);
    // a page size widens the sheet to the page
    const auto page = render_one("(kicad_sch (paper \"A4\") (wire (pts (xy 10 10) (xy 20 10))))");
    // The wire with its margin, 5 to 25 by 5 to 15, lies inside the page, so the view is exactly
    // the A4 page with no margin added.
    EXPECT_EQ(page.meta.view_box, (std::array<double, 4>{0, 0, 297, 210}));
}

TEST(RenderSchematic, SymbolGroupsFieldsPinsHotspotsAndMeta) {
    // The footprint is hidden in its effects and the part number by a flag on the property. Both
    // must be missing from the drawing and still be present in the metadata.
    const std::string resistor =
        "(symbol (lib_id \"Device:R\") (at 10 20 0) (property \"Reference\" \"R&D\" (at 12 19 0) (effects (justify left))) "
        "(property \"Value\" \"10k\" (at 12 21 90)) (property \"Footprint\" \"R_0603\" (at 10 20 0) (effects hide)) "
        "(property \"MPN\" \"RC0603\" (at 10 20 0) (hide yes)))";
    const auto rendered = render_one(sheet(resistor + symbol("power:GND", 500, 500, "", "#PWR1", "GND") + "(junction (at 3 4))"));
    const std::string& svg = rendered.svg;
    // The rectangle's corners are 10 - 1 and 10 + 1 by 20 - 2.5 and 20 + 2.5. The ampersand of
    // "R&D" must be escaped in the attribute, or the SVG would not be well-formed.
    EXPECT_NE(svg.find("<g class=\"lumo-symbol\" data-ref=\"R&amp;D\"><path d=\"M9.000 17.500 L11.000 17.500 L11.000 22.500 "
                       "L9.000 22.500 L9.000 17.500 \" fill=\"none\""),
              std::string::npos)
        << svg;
    // the left-justified reference is centred half its width right of its point, upright
    EXPECT_NE(svg.find("<text class=\"lumo-field-reference\" x=\"" + fixed3(12 + text_width("R&D", 1.27) / 2) + "\""),
              std::string::npos);
    // a field at 90 degrees on an unturned symbol reads upwards
    EXPECT_NE(svg.find("<text class=\"lumo-field-value\" x=\"12.000\""), std::string::npos);
    EXPECT_NE(svg.find("transform=\"rotate(-90 12.000 21.000)\" fill=\"#9fb0a8\">10k</text>"), std::string::npos);
    EXPECT_EQ(count(svg, "R_0603"), 0u);  // hidden fields are not drawn, in either spelling
    EXPECT_EQ(count(svg, "RC0603"), 0u);
    // The pin starts at 20 - 3.81 = 16.19 and runs 1.27 towards the body, to 17.46.
    EXPECT_NE(svg.find("<g class=\"lumo-pin\" data-pin=\"\"><line x1=\"10.000\" y1=\"16.190\" x2=\"10.000\" y2=\"17.460\""),
              std::string::npos);
    EXPECT_NE(svg.find("<g class=\"lumo-symbol lumo-power\" data-ref=\"#PWR1\">"), std::string::npos);
    EXPECT_NE(svg.find(">GND</text>"), std::string::npos);  // a power symbol shows its net name
    // The hotspot is the component's box with 0.6 added on each side: 9 - 0.6 = 8.4 and 16.19 -
    // 0.6 = 15.59, with a width of 3 + 1.2 and a height of 7.62 + 1.2. There is just one, as the
    // power symbol gets none.
    EXPECT_NE(svg.find("<g class=\"lumo-layer-hotspot\"><rect class=\"lumo-hotspot\" x=\"8.400\" y=\"15.590\" "
                       "width=\"4.200\" height=\"8.820\" data-ref=\"R&amp;D\" fill=\"transparent\"/></g>"),
              std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"3.000\" cy=\"4.000\" r=\"0.457\" fill=\"#7fd9b0\"/>"), std::string::npos);
    const auto meta = nlohmann::json::parse(meta_to_json(rendered.meta, JsonStyle::indented));
    EXPECT_EQ(meta["components"].size(), 1u);  // power symbols are no components
    // The parsed object is written out again with its keys in alphabetical order, so this string
    // does not show the order the renderer uses. Net 0 marks pins that belong to no net.
    EXPECT_EQ(meta["components"][0].dump(),
              R"({"bbox":[9.0,16.19,12.0,23.81],"footprint":"R_0603","lcsc":"","mpn":"RC0603","pin_count":2,)"
              R"("pins":[{"name":"","net":0,"number":""},{"name":"","net":0,"number":""}],"reference":"R&D","sheet":"/",)"
              R"("unit":1,"value":"10k","x":10.0,"y":20.0})");
    // Junctions are counted as vias, while the symbols' pins are not counted as pads.
    EXPECT_EQ(meta["via_count"], 1);
    EXPECT_EQ(meta["pad_count"], 0);
}

// The local, global and hierarchical labels all lie on the one wire from (0, 0) to (20, 0), at x =
// 5, 20 and 0, so each carries net 1.
TEST(RenderSchematic, LabelsWithTheirShapesTextsBusesAndNoConnects) {
    const auto rendered = render_one(
        "(kicad_sch " + wire(0, 0, 20, 0) + "(label \"L<1>\" (at 5 0 0) (effects (justify left bottom)))"
        "(global_label \"G\" (shape input) (at 20 0 0)) (hierarchical_label \"H\" (shape output) (at 0 0 180))"
        "(text \"note ~{RST}\" (at 30 30 0)) (text_box \"boxed\" (at 40 40 0) (size 10 5))"
        "(bus (pts (xy 0 10) (xy 20 10))) (bus_entry (at 5 10) (size 2.54 -2.54)) (no_connect (at 50 50)))");
    const std::string& svg = rendered.svg;
    EXPECT_NE(svg.find("<g class=\"lumo-label lumo-label-local\" data-net=\"1\"><text"), std::string::npos);
    EXPECT_NE(svg.find(">L&lt;1&gt;</text>"), std::string::npos);
    EXPECT_NE(svg.find("<g class=\"lumo-label lumo-label-global\" data-net=\"1\"><path d=\""), std::string::npos);
    EXPECT_NE(svg.find("<g class=\"lumo-label lumo-label-hierarchical\" data-net=\"1\"><path d=\""), std::string::npos);
    // The ~{...} markup is drawn as a line over the letters and not as typed characters.
    EXPECT_NE(svg.find(">note <tspan text-decoration=\"overline\">RST</tspan></text>"), std::string::npos);
    EXPECT_NE(svg.find("<rect class=\"lumo-text-box\" x=\"40.000\" y=\"40.000\" width=\"10.000\" height=\"5.000\""),
              std::string::npos);
    EXPECT_NE(svg.find("<g class=\"lumo-layer-bus\"><line x1=\"0.000\" y1=\"10.000\" x2=\"20.000\" y2=\"10.000\""),
              std::string::npos);
    // A bus entry gives its start and a size, and the end is their sum: 5 + 2.54 = 7.54 and 10 -
    // 2.54 = 7.46.
    EXPECT_NE(svg.find("<line x1=\"5.000\" y1=\"10.000\" x2=\"7.540\" y2=\"7.460\""), std::string::npos);
    EXPECT_NE(svg.find("<path class=\"lumo-no-connect\""), std::string::npos);
    // The keys are net ids written as strings. Of the three labels on this net the global one
    // gives the name.
    EXPECT_EQ(rendered.meta.net_names.at("1"), "G");
}

// The fixture is a root with two sub-sheets: alpha takes SIG down through a
// hierarchical label, beta hands OUT up, CLK is a global label on both, GND a
// power symbol on the root and on beta. KiCad 9 names these nets the same
// (kicad-cli sch export netlist).
TEST(Hierarchy, NetsAcrossSheetsAsKiCadNamesThem) {
    const std::string root = std::string(LUMO_SOURCE_DIR) + "/tests/fixtures/hierarchy/root.kicad_sch";
    const auto text = read_utf8_file(root);
    ASSERT_TRUE(text.ok());
    // load_design gets the root's text from here and calls the lambda for each sub-sheet file it
    // needs.
    const SchematicDesign design = lumo::testing::loaded(load_design(root, text.value(), [](const std::string& sheet_path) { return read_utf8_file(sheet_path); }));
    EXPECT_TRUE(design.warnings.empty());
    ASSERT_EQ(design.sheets.size(), 3u);
    EXPECT_EQ(design.sheets[1].path, "/alpha/");
    EXPECT_EQ(design.sheets[2].path, "/beta/");
    // The parent is an index into the design's list of sheets, where the root is 0.
    EXPECT_EQ(design.sheets[2].parent, 0);
    const Netlist netlist = resolve_nets(design);
    // Pins are gathered by net name into sorted sets, so neither the order of the nets nor that of
    // their pins matters in the comparison.
    std::map<std::string, std::set<std::string>> nets;
    for (const auto& net : netlist.nets)
        for (const auto& pin : net.pins) nets[net.name].insert(pin.reference + "." + pin.number);
    // A net that reaches the root through SIG bears the root's path, "/SIG", and not alpha's. OUT
    // and LOC get beta's path, and the global CLK and the power net GND get none, which is how
    // they join across sheets.
    EXPECT_EQ(nets, (std::map<std::string, std::set<std::string>>{
                        {"/SIG", {"R1.1", "R2.1"}},
                        {"/beta/LOC", {"R4.2"}},
                        {"/beta/OUT", {"R4.1", "R5.1"}},
                        {"CLK", {"R2.2", "R3.1"}},
                        {"GND", {"R1.2", "R3.2"}},
                    }));

    const RenderedSchematic rendered = render_schematic(design);
    EXPECT_EQ(count(rendered.svg, "<g class=\"lumo-sheet\""), 3u);
    EXPECT_EQ(rendered.meta.sheets.size(), 3u);
    // R1 to R5. The GND symbols are drawn but are not components.
    EXPECT_EQ(rendered.meta.components.size(), 5u);
    // each sheet's group lies beside the one before it
    EXPECT_GT(rendered.meta.sheets[1].view_box[0], rendered.meta.sheets[0].view_box[0] + rendered.meta.sheets[0].view_box[2]);
    // a wire on each side of the hierarchy carries the one id of /SIG
    std::uint64_t sig = 0;
    // The names are keyed by the id as text, so the matching key is turned back into a number to
    // compare it with the wires' ids.
    for (const auto& [id, name] : rendered.meta.net_names)
        if (name == "/SIG") sig = std::stoull(id);
    EXPECT_EQ(netlist.sheets[0].wires[0], sig);
    EXPECT_EQ(netlist.sheets[1].wires[0], sig);
}

TEST(Hierarchy, UnreadableSelfHoldingAndCutSubSheetsGiveOneWarningEach) {
    // Writes a sheet box with its name and file and nothing else, so a sheet's path such as
    // /b/again/ comes from the names.
    const auto box = [](const std::string& name, const std::string& file) {
        return "(sheet (at 0 0) (size 10 10) (property \"Sheetname\" \"" + name + "\") (property \"Sheetfile\" \"" + file + "\"))";
    };
    const std::string root = "(kicad_sch " + box("a", "gone.kicad_sch") + box("b", "loop.kicad_sch") + box("c", "board.kicad_pcb") +
                             box("d", "cut.kicad_sch") + ")";
    const std::string loop = "(kicad_sch " + box("again", "loop.kicad_sch") + ")";
    const std::string cut = "(kicad_sch (version 20231120)\n(wire (pts (xy 0 0) (xy 1 0)))\n(wire (pts";
    std::vector<std::string> asked;
    const SchematicDesign design = lumo::testing::loaded(load_design("dir/top.kicad_sch", root, [&](const std::string& path) -> Result<std::string> {
        asked.push_back(path);
        if (path == "dir/loop.kicad_sch") return loop;
        if (path == "dir/board.kicad_pcb") return std::string("(kicad_pcb (version 20241229))");
        if (path == "dir/cut.kicad_sch") return cut;
        return Error{"No such file or directory", {}};
    }));
    // Files are looked up in the root's own directory, in the order of the boxes. loop.kicad_sch
    // is asked for once although two boxes name it, because the inner one is recognised as holding
    // itself before it is read again.
    EXPECT_EQ(asked, (std::vector<std::string>{"dir/gone.kicad_sch", "dir/loop.kicad_sch", "dir/board.kicad_pcb", "dir/cut.kicad_sch"}));
    // The root, the four boxes and the one inside loop. A sheet's children follow it directly, so
    // /b/again/ is sheet 3 and c and d come after it.
    ASSERT_EQ(design.sheets.size(), 6u);
    EXPECT_TRUE(design.sheets[1].missing);
    EXPECT_FALSE(design.sheets[2].missing);
    EXPECT_TRUE(design.sheets[3].missing);
    EXPECT_EQ(design.sheets[3].path, "/b/again/");
    EXPECT_TRUE(design.sheets[4].missing);
    EXPECT_FALSE(design.sheets[5].missing);  // what it holds before the cut is drawn
    EXPECT_EQ(design.sheets[5].model->wires.size(), 1u);
    EXPECT_EQ(design.warnings, (std::vector<std::string>{
                                   "sub-sheet /a/ (dir/gone.kicad_sch) is drawn empty: No such file or directory",
                                   "sub-sheet /b/again/ (dir/loop.kicad_sch) is drawn empty: it holds itself",
                                   "sub-sheet /c/ (dir/board.kicad_pcb) is drawn empty: not a KiCad schematic: it is a KiCad board "
                                   "(draw it with render)",
                                   "sub-sheet /d/ (dir/cut.kicad_sch): the schematic text ends inside the item at line 3: it is left "
                                   "out, with what follows",
                               }));
    const RenderedSchematic rendered = render_schematic(design);
    // The boxes a, /b/again/ and c are marked. The cut sheet d is not, since it still has a wire
    // to draw.
    EXPECT_EQ(count(rendered.svg, "class=\"lumo-sheet-missing\""), 3u);
    // a root that is no schematic is no design
    const auto board_root = load_design("board.kicad_pcb", "(kicad_pcb (version 20241229))", [](const std::string&) -> Result<std::string> {
        return Error{"not asked", {}};
    });
    ASSERT_FALSE(board_root.ok());
    EXPECT_EQ(board_root.error().message, "not a KiCad schematic: it is a KiCad board (draw it with render)");
}

// Counted straight from the file: labels of the sheet, and the visible
// non-empty properties of placed symbols.
struct FileCounts {
    // Both are tallies over a single file: labels of the three kinds, and the properties that must
    // appear as drawn text.
    std::size_t labels = 0, fields = 0;
};

// Works on the plain tree of the text and not on the schematic reader, so a mistake there cannot
// hide itself in these numbers. It looks at the file's direct items alone, so properties inside
// lib_symbols are not counted.
FileCounts count_in_file(std::string_view text) {
    FileCounts c;
    for (const Node& item : lumo::testing::read_tree(text).lists) {
        const std::string& kind = item.keyword;
        if (kind == "label" || kind == "global_label" || kind == "hierarchical_label") ++c.labels;
        if (kind != "symbol") continue;
        for (const Node& property : item.lists) {
            if (property.keyword != "property" || property.atoms.size() < 2 || property.atoms[1].empty()) continue;
            const Node* effects = property.child("effects");
            // Adds 1 for a visible property and 0 for a hidden one, whether hide stands on the
            // property or in its effects.
            c.fields += !property.says("hide") && !(effects && effects->says("hide"));
        }
    }
    return c;
}

TEST(RenderSchematic, CorpusSheetsAreWellFormedWithLabelsPinsAndFields) {
    const fs::path corpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::size_t sheets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".kicad_sch") continue;
        ++sheets;
        const auto text = read_utf8_file(entry.path().string());
        ASSERT_TRUE(text.ok());
        const auto model = read_sheet(text.value());
        // Each file is drawn by itself without its sub-sheets, since the numbers it is compared
        // with are counted in that one file.
        const auto rendered = render_schematic(single_sheet_design(model));
        // The process id in the name keeps test processes that run at the same time from writing
        // to the same file.
        const fs::path svg = fs::temp_directory_path() / ("lumo-sch-" + std::to_string(::getpid()) + ".svg");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before xmllint opens the file.
        std::ofstream(svg) << rendered.svg;
        const auto lint = lumo::testing::run_program({"xmllint", "--noout", svg.string()});
        // xmllint must be installed: run_program gives -1 when a command cannot be started, which
        // fails here as malformed XML would.
        EXPECT_EQ(lint.exit_code, 0) << entry.path() << lint.err.substr(0, 1000);
        fs::remove(svg);
        const FileCounts file = count_in_file(text.value());
        // The space after "lumo-label" belongs to the search. It matches the group's class list,
        // where a second class follows, once for each label.
        EXPECT_EQ(count(rendered.svg, "<g class=\"lumo-label "), file.labels) << entry.path();
        EXPECT_EQ(count(rendered.svg, "<text class=\"lumo-field"), file.fields) << entry.path();
        std::size_t shown_pins = 0;
        for (const auto& s : model.placed)
            for (const auto& pin : s.pins) shown_pins += !pin.hidden;
        EXPECT_GT(shown_pins, 0u);
        EXPECT_EQ(count(rendered.svg, "<g class=\"lumo-pin\""), shown_pins) << entry.path();
        const auto meta = nlohmann::json::parse(meta_to_json(rendered.meta, JsonStyle::indented));
        EXPECT_EQ(meta["track_count"], model.wires.size()) << entry.path();
        EXPECT_GT(meta["components"].size(), 0u) << entry.path();
        EXPECT_GT(meta["net_names"].size(), 0u) << entry.path();
    }
    // Without this the test would pass on an empty corpus, as the loop would have nothing to
    // check. Adding or removing a corpus sheet means changing this number.
    EXPECT_EQ(sheets, 6u);
}

// glasgow's root sheet places units 3 and 5 of its FPGA (121 balls): each
// placement draws its own unit, so the two share no ball and neither draws them all.
TEST(RenderSchematic, CorpusMultiUnitPlacementsDrawDisjointUnits) {
    const auto text = read_utf8_file(std::string(LUMO_SOURCE_DIR) + "/../shared/corpus/glasgow/glasgow.kicad_sch");
    ASSERT_TRUE(text.ok());
    const auto model = read_sheet(text.value());
    // The set keeps each ball number once, while drawn counts every pin of both placements. If the
    // two placements shared a single ball, the set would be smaller by one and the last check
    // would fail.
    std::set<std::string> balls;
    std::size_t placements = 0, drawn = 0;
    for (const auto& s : model.placed) {
        if (s.lib_id.find("ICE40HX8K") == std::string::npos) continue;
        ++placements;
        EXPECT_LT(s.pins.size(), 121u) << "unit " << s.unit;
        for (const auto& pin : s.pins) balls.insert(pin.number);
        drawn += s.pins.size();
    }
    EXPECT_EQ(placements, 2u);
    // Two placements without any pins would also give equal counts, 0 and 0, so at least one pin
    // is required.
    EXPECT_GT(drawn, 0u);
    EXPECT_EQ(balls.size(), drawn);
}

using NetPins = std::map<std::string, std::set<std::string>>;  // net name -> "REF.PIN"

// KiCad's own netlist of a root sheet (kicad-cli sch export netlist), its
// unconnected single pins left out; nothing when kicad-cli cannot read it.
std::optional<NetPins> kicad_netlist(const fs::path& sheet) {
    const fs::path out = fs::temp_directory_path() / ("lumo-net-" + std::to_string(::getpid()) + ".net");
    // The time limit is 120 seconds in place of the default 60. A run that is stopped or cannot
    // start gives -1 and leads to an empty result below.
    const auto run = lumo::testing::run_program(
        {"/usr/bin/kicad-cli", "sch", "export", "netlist", "--format", "kicadsexpr", "-o", out.string(), sheet.string()}, 120);
    // The output is read before the file is removed, and the result is checked after that, so the
    // temporary file goes away on failure too.
    const auto text = read_utf8_file(out.string());
    fs::remove(out);
    if (run.exit_code != 0 || !text.ok()) return std::nullopt;
    NetPins nets;
    // The tree is kept in a variable because the pointers below, listed, name, ref and pin, lead
    // to nodes that belong to it or to the copy the loop walks over.
    const Node netlist = lumo::testing::read_tree(text.value());
    const Node* listed = netlist.child("nets");
    for (const Node& net : listed ? listed->lists : std::vector<Node>{}) {
        const Node* name = net.child("name");
        // KiCad gives a pin that is joined to nothing a net of its own with this prefix. Such nets
        // are passed over, as are nets without a name.
        if (!name || name->atoms.empty() || name->atoms[0].starts_with("unconnected-")) continue;
        for (const Node& node : net.lists) {
            const Node* ref = node.child("ref");
            const Node* pin = node.child("pin");
            // this format writes "/" in a name as {slash}
            if (node.keyword == "node" && ref && pin && !ref->atoms.empty() && !pin->atoms.empty())
                nets[unescape_kicad_name(name->atoms[0])].insert(ref->atoms[0] + "." + pin->atoms[0]);
        }
    }
    return nets;
}

// Every net KiCad 9 makes of the corpus sheets and of the hierarchy fixture
// is one net here, with the same name and the same pins.
TEST(ResolveNets, SameNetsAsKiCadOnTheCorpusAndTheFixture) {
    if (!fs::exists("/usr/bin/kicad-cli")) GTEST_SKIP() << "no kicad-cli";
    // The hierarchy fixture comes first and the corpus sheets are added to it. The test above
    // finds six of those, which makes seven candidates.
    std::vector<fs::path> sheets{fs::path(LUMO_SOURCE_DIR) / "tests/fixtures/hierarchy/root.kicad_sch"};
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus"))
        if (entry.path().extension() == ".kicad_sch") sheets.push_back(entry.path());
    std::size_t compared = 0;
    for (const fs::path& sheet : sheets) {
        const auto expected = kicad_netlist(sheet);
        if (!expected) continue;  // a file newer than this KiCad
        ++compared;
        const auto text = read_utf8_file(sheet.string());
        ASSERT_TRUE(text.ok());
        // Sub-sheets are loaded here, unlike in the corpus drawing test, because KiCad's netlist
        // covers the whole hierarchy below the sheet it is given.
        const SchematicDesign design = lumo::testing::loaded(load_design(sheet.string(), text.value(), [](const std::string& sheet_path) { return read_utf8_file(sheet_path); }));
        NetPins ours;
        for (const auto& net : resolve_nets(design).nets)
            for (const auto& pin : net.pins) ours[net.name].insert(pin.reference + "." + pin.number);
        // The comparison goes one way: each net of KiCad must be found here. Nets found here alone
        // are not reported, which leaves room for the single-pin nets taken out of KiCad's list.
        for (const auto& [name, pins] : *expected) {
            const auto found = ours.find(name);
            // Must stop the test when the name is not found, because the next line looks into the
            // entry.
            ASSERT_NE(found, ours.end()) << sheet << " has no net " << name;
            EXPECT_EQ(found->second, pins) << sheet << " net " << name;
        }
    }
    // Sheets that kicad-cli cannot read are passed over, so this keeps the test from passing with
    // little or nothing compared. With seven candidates, one may be left out.
    EXPECT_GE(compared, 6u);
}

}  // namespace
}  // namespace lumo
