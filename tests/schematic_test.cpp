// Schematic reading and drawing with small inline sheets, and the corpus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "common/file_io.h"
#include "run_program.h"
#include "sch/schematic_renderer.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

// A library with a two-pin resistor (a rectangle and pins up and down), a
// two-unit part, and a power symbol.
const std::string kLibrary = R"((lib_symbols
  (symbol "Device:R" (pin_names (offset 0))
    (symbol "R_0_1" (rectangle (start -1 2.5) (end 1 -2.5)) (polyline (pts (xy 0 0) (xy 2 0))))
    (symbol "R_1_1" (pin passive line (at 0 3.81 270) (length 1.27)) (pin passive line (at 0 -3.81 90))))
  (symbol "Dual:U" (symbol "U_1_1" (pin input line (at -5 0 0) (length 2))) (symbol "U_2_1" (pin input line (at 5 0 180) (length 2)) (circle (center 0 0) (radius 1))))
  (symbol "power:GND" (symbol "GND_0_1" (pin power_in line (at 0 0 270) (length 0))))))";

std::string sheet(const std::string& items) { return "(kicad_sch (version 20231120) " + kLibrary + "\n" + items + ")"; }

std::string symbol(const std::string& lib_id, double x, double y, const std::string& extra = "",
                   const std::string& reference = "R1", const std::string& value = "10k") {
    return "(symbol (lib_id \"" + lib_id + "\") (at " + std::to_string(x) + " " + std::to_string(y) + extra +
           ") (property \"Reference\" \"" + reference + "\" (at 0 0 0)) (property \"Value\" \"" + value + "\" (at 0 0 0)))";
}

std::string wire(double x1, double y1, double x2, double y2) {
    return "(wire (pts (xy " + std::to_string(x1) + " " + std::to_string(y1) + ") (xy " + std::to_string(x2) + " " +
           std::to_string(y2) + ")))";
}

// The first point of the resistor's pin at library (0, 3.81).
Point first_pin_end(const PlacedSymbol& s) {
    for (const auto& shape : s.shapes)
        if (shape.kind == SymbolShape::Kind::pin) return shape.points[0];
    return {};
}

TEST(ReadSchematic, MirrorThenRotate) {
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
    };
    for (const auto& c : cases) {
        const auto model = read_schematic(sheet("(symbol (lib_id \"Device:R\") (at 100 50" + c.placement + ")" + c.mirror + ")"));
        ASSERT_EQ(model.placed.size(), 1u);
        const Point p = first_pin_end(model.placed[0]);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.placement << c.mirror;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.placement << c.mirror;
    }
    // library (2, 0) of the polyline under mirror y lands at (x - 2, y); at 90 degrees at (x, y - 2)
    const auto mirrored = read_schematic(sheet("(symbol (lib_id \"Device:R\") (at 10 10) (mirror y))"));
    EXPECT_NEAR(mirrored.placed[0].shapes[1].points[1].x, 8, 1e-9);
    const auto turned = read_schematic(sheet("(symbol (lib_id \"Device:R\") (at 10 10 90))"));
    EXPECT_NEAR(turned.placed[0].shapes[1].points[1].x, 10, 1e-9);
    EXPECT_NEAR(turned.placed[0].shapes[1].points[1].y, 8, 1e-9);
}

TEST(ReadSchematic, SymbolsPropertiesBoxesAndPins) {
    const auto model = read_schematic(sheet(
        symbol("Device:R", 10, 20) + symbol("Missing:X", 30, 40, "", "X1", "") + symbol("Dual:U", 50, 50, "", "U1", "") +
        "(symbol (lib_id \"Device:R\") (at 1 2) (property \"reference\" \"no\") (property \"mpn\" \"M1\") "
        "(property \"Lcsc\" \"C5\") (property \"JLCPCB\" \"C6\"))" +
        "(symbol (at 1 2) (property \"Reference\" \"no lib_id\"))"));
    ASSERT_EQ(model.placed.size(), 4u);
    const PlacedSymbol& r = model.placed[0];
    EXPECT_EQ(r.reference, "R1");
    EXPECT_EQ(r.value, "10k");
    EXPECT_EQ(r.pin_count, 2u);
    EXPECT_EQ(r.bbox, (std::array<double, 4>{9, 16.19, 12, 23.81}));
    const PlacedSymbol& missing = model.placed[1];
    EXPECT_TRUE(missing.shapes.empty());
    EXPECT_EQ(missing.pin_count, 0u);
    EXPECT_EQ(missing.bbox, (std::array<double, 4>{30 - 1.27, 40 - 1.27, 30 + 1.27, 40 + 1.27}));
    EXPECT_EQ(model.placed[2].pin_count, 2u);  // both units' pins, on every instance
    EXPECT_EQ(model.placed[2].shapes.size(), 3u);
    EXPECT_EQ(model.placed[3].reference, "");
    EXPECT_EQ(model.placed[3].mpn, "M1");
    EXPECT_EQ(model.placed[3].lcsc, "C6");
}

TEST(ReadSchematic, NetsFromEndPointsAndLabels) {
    const auto model = read_schematic(sheet(
        wire(0, 0, 10, 0) + wire(10, 0, 10, 10) +             // joined end to end: net 1
        wire(20, 0, 30, 0) + wire(25, 0, 25, 10) +            // a T: the stem ends on the middle, two nets
        "(junction (at 25 0))" +
        wire(40, 0, 50, 0) + wire(60, 0, 70, 0) +             // joined by two labels of one name
        "(label \"SDA\" (at 40 0 0)) (global_label \"SDA\" (at 70 0 0)) (hierarchical_label \"X\" (at 99 99 0))" +
        wire(80, 0, 90, 0) + symbol("power:GND", 90.004, 0, "", "#PWR1", "GND") +
        wire(0, 50, 1, 50) + "(label \"FIRST\" (at 1 50 0)) (label \"SECOND\" (at 0 50 0))"));
    std::vector<std::uint64_t> nets;
    for (const auto& w : model.wires) nets.push_back(w.net);
    EXPECT_EQ(nets, (std::vector<std::uint64_t>{1, 1, 2, 3, 4, 4, 5, 6}));
    EXPECT_EQ(model.net_names,
              (std::map<std::uint64_t, std::string>{{4, "SDA"}, {5, "GND"}, {6, "FIRST"}}));
    EXPECT_EQ(model.junctions.size(), 1u);
    ASSERT_EQ(model.labels.size(), 6u);
    EXPECT_EQ(model.labels.back().name, "GND");  // power labels come after the sheet's
}

TEST(ReadSchematic, NoWiresNoNets) {
    const auto model = read_schematic("(kicad_sch (label \"A\" (at 0 0 0)))");
    EXPECT_TRUE(model.wires.empty());
    EXPECT_TRUE(model.net_names.empty());
    EXPECT_TRUE(model.library.empty());
}

TEST(RenderSchematic, EmptyAndOneWire) {
    const auto empty = render_schematic(read_schematic(""));
    EXPECT_EQ(empty.svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-5.000 -5.000 110.000 110.000\" "
              "preserveAspectRatio=\"xMidYMid meet\" font-family=\"ui-sans-serif,system-ui,sans-serif\">"
              "<rect class=\"lumo-board-sub\" x=\"-5.000\" y=\"-5.000\" width=\"110.000\" height=\"110.000\" "
              "fill=\"#0c130f\"/><g class=\"lumo-layer-copper\"></g><g class=\"lumo-layer-via\"></g>"
              "<g class=\"lumo-layer-pad\"></g><g class=\"lumo-layer-hotspot\"></g></svg>");
    EXPECT_EQ(meta_to_json(empty.meta, JsonStyle::compact),
              R"({"width_mm":110.0,"height_mm":110.0,"view_box":[-5.0,-5.0,110.0,110.0],"net_names":{},"components":[],)"
              R"("track_count":0,"via_count":0,"pad_count":0})");
    const auto one = render_schematic(read_schematic("(kicad_sch (wire (pts (xy 10 10) (xy 20 10))))"));
    EXPECT_NE(one.svg.find("viewBox=\"5.000 5.000 20.000 10.000\""), std::string::npos);
    EXPECT_NE(one.svg.find("<g class=\"lumo-layer-copper\"><line x1=\"10.000\" y1=\"10.000\" x2=\"20.000\" y2=\"10.000\" "
                           "data-net=\"1\" stroke=\"#4f8f6f\" stroke-width=\"0.18\" stroke-linecap=\"round\"/></g>"),
              std::string::npos);
}

TEST(RenderSchematic, SymbolGroupsTextsHotspotsAndMeta) {
    const auto rendered = render_schematic(read_schematic(sheet(
        symbol("Device:R", 10, 20, "", "R&D", "10k") + symbol("power:GND", 500, 500, "", "#PWR1", "GND") +
        "(junction (at 3 4))")));
    const std::string& svg = rendered.svg;
    EXPECT_NE(svg.find("<g data-ref=\"R&amp;D\"><path d=\"M9.000 17.500 L11.000 17.500 L11.000 22.500 L9.000 22.500 "
                       "L9.000 17.500 \" fill=\"none\" stroke=\"#d7c690\" stroke-width=\"0.15\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<text x=\"12.400\" y=\"17.390\" font-size=\"1.3\" fill=\"#f2d060\">R&amp;D</text>"
                       "<text x=\"12.400\" y=\"18.890\" font-size=\"1.1\" fill=\"#9fb0a8\">10k</text></g>"),
              std::string::npos);
    EXPECT_NE(svg.find("<line x1=\"10.000\" y1=\"16.190\" x2=\"10.000\" y2=\"17.460\" stroke=\"#7fd9b0\" stroke-width=\"0.15\"/>"),
              std::string::npos);
    EXPECT_NE(svg.find("<g data-ref=\"#PWR1\"><line"), std::string::npos);  // power: drawn, no texts
    EXPECT_EQ(svg.find(">GND</text>"), std::string::npos);
    EXPECT_NE(svg.find("<g class=\"lumo-layer-hotspot\"><rect class=\"lumo-hotspot\" x=\"8.400\" y=\"15.590\" "
                       "width=\"4.200\" height=\"8.820\" data-ref=\"R&amp;D\" fill=\"transparent\"/></g>"),
              std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"3.000\" cy=\"4.000\" r=\"0.4\" fill=\"#7fd9b0\"/>"), std::string::npos);
    const auto meta = nlohmann::json::parse(meta_to_json(rendered.meta, JsonStyle::indented));
    EXPECT_EQ(meta["components"].size(), 1u);  // power symbols are no components and do not widen the frame
    EXPECT_EQ(meta["components"][0].dump(),
              R"({"bbox":[9.0,16.19,12.0,23.81],"footprint":"","lcsc":"","mpn":"","pin_count":2,"reference":"R&D","value":"10k","x":10.0,"y":20.0})");
    EXPECT_EQ(meta["via_count"], 1);
    EXPECT_EQ(meta["pad_count"], 0);
    EXPECT_LT(meta["width_mm"].get<double>(), 20);
}

TEST(RenderSchematic, CorpusSheetsAreWellFormedWithValidMetadata) {
    const fs::path corpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";
    std::size_t sheets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".kicad_sch") continue;
        ++sheets;
        const auto text = read_utf8_file(entry.path().string());
        ASSERT_TRUE(text.ok());
        const auto model = read_schematic(text.value());
        const auto rendered = render_schematic(model);
        const fs::path svg = fs::temp_directory_path() / ("lumo-sch-" + std::to_string(::getpid()) + ".svg");
        std::ofstream(svg) << rendered.svg;
        const auto lint = lumo::testing::run_program({"xmllint", "--noout", svg.string()});
        EXPECT_EQ(lint.exit_code, 0) << entry.path() << lint.err.substr(0, 1000);
        fs::remove(svg);
        const auto meta = nlohmann::json::parse(meta_to_json(rendered.meta, JsonStyle::indented));
        EXPECT_EQ(meta["track_count"], model.wires.size()) << entry.path();
        EXPECT_GT(meta["components"].size(), 0u) << entry.path();
        for (const auto& w : model.wires) EXPECT_GT(w.net, 0u);
    }
    EXPECT_EQ(sheets, 6u);
}

}  // namespace
}  // namespace lumo
