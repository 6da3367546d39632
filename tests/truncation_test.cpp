// Every prefix of a small board and a small schematic, each copied into a
// heap buffer of exactly its size (no terminator after it), through the
// reader and the drawing. Under the sanitizer build a read one byte past the
// end of any prefix is reported; in every build each prefix that begins as a
// board must give one well-formed drawing of the items before the cut.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pcb_draw/board_document.h"
#include "read_model.h"
#include "sch/schematic_reader.h"
#include "sch/schematic_renderer.h"

namespace lumo {
namespace {

// One item of most kinds the board reader knows, in KiCad 8's layout.
const std::string kBoard = R"((kicad_pcb (version 20240108) (generator "pcbnew")
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal) (37 "F.SilkS" user "F.Silkscreen") (44 "Edge.Cuts" user))
  (net 0 "") (net 1 "GND") (net 2 "/SDA")
  (footprint "Resistor_SMD:R_0603" (layer "F.Cu") (at 10 20 90)
    (property "Reference" "R1" (at 0 -1.4 90) (layer "F.SilkS") (effects (font (size 1 1) (thickness 0.15))))
    (property "Value" "10k" (at 0 1.4 90) (layer "F.Fab") hide)
    (property "MPN" "RC0603FR-0710KL")
    (fp_line (start -0.5 -0.3) (end 0.5 -0.3) (stroke (width 0.12) (type solid)) (layer "F.SilkS"))
    (fp_arc (start -1 0) (mid 0 1) (end 1 0) (stroke (width 0.1)) (layer "F.SilkS"))
    (fp_text user "${REFERENCE}" (at 0 0) (layer "F.Fab") (effects (font (size 0.4 0.4))))
    (pad "1" smd roundrect (at -0.8 0 90) (size 0.8 0.9) (layers "F.Cu" "F.Paste" "F.Mask")
      (roundrect_rratio 0.25) (net 1 "GND"))
    (pad "2" smd custom (at 0.8 0 90) (size 0.5 0.5) (layers "F.Cu" "F.Mask") (net 2 "/SDA")
      (primitives (gr_poly (pts (xy -0.4 -0.4) (xy 0.4 -0.4) (xy 0 0.5)) (width 0) (fill yes)))))
  (footprint "Connector:Pin_1" (layer "B.Cu") (at 30 20 180)
    (fp_text reference "J1" (at 0 2) (layer "B.SilkS") (effects (font (size 1 1)) (justify mirror)))
    (pad "1" thru_hole oval (at 0 0) (size 1.7 2.2) (drill oval 1 1.4) (layers "*.Cu" "*.Mask") (net 1 "GND"))
    (pad "" np_thru_hole circle (at 2.54 0) (size 1 1) (drill 1) (layers "*.Cu")))
  (gr_line (start 0 0) (end 40 0) (stroke (width 0.1)) (layer "Edge.Cuts"))
  (gr_arc (start 40 0) (mid 41 15) (end 40 30) (stroke (width 0.1)) (layer "Edge.Cuts"))
  (gr_rect (start 2 2) (end 6 6) (stroke (width 0.1)) (layer "F.SilkS"))
  (gr_circle (center 20 15) (end 21 15) (stroke (width 0.1)) (layer "F.SilkS"))
  (gr_poly (pts (xy 0 30) (xy 40 30) (xy 0 0)) (stroke (width 0.1)) (layer "Edge.Cuts"))
  (gr_text "Rev <A> & \"B\"" (at 20 25) (layer "F.Cu") (effects (font (size 1.5 1.5) (thickness 0.3))))
  (segment (start 9.2 20) (end 30 20) (width 0.25) (layer "F.Cu") (net 1))
  (arc (start 30 20) (mid 32 22) (end 34 20) (width 0.2) (layer "B.Cu") (net 2))
  (via (at 20 20) (size 0.8) (drill 0.4) (layers "F.Cu" "B.Cu") (net 1))
  (zone (net 1) (net_name "GND") (layer "B.Cu")
    (polygon (pts (xy 1 1) (xy 39 1) (xy 39 29) (xy 1 29)))
    (filled_polygon (layer "B.Cu") (pts (xy 1 1) (xy 39 1) (xy 39 29) (xy 1 29))))
)
)";

// A library symbol, one placed unit of it, a power symbol, wires, a junction and labels.
const std::string kSchematic = R"((kicad_sch (version 20231120) (generator "eeschema")
  (lib_symbols
    (symbol "Device:R" (pin_names (offset 0)) (in_bom yes) (on_board yes)
      (property "Reference" "R" (at 2 0 90))
      (symbol "R_0_1" (rectangle (start -1 -2.5) (end 1 2.5) (stroke (width 0.25)) (fill (type none))))
      (symbol "R_1_1"
        (pin passive line (at 0 3.81 270) (length 1.27) (name "~") (number "1"))
        (pin passive line (at 0 -3.81 90) (length 1.27) (name "~") (number "2"))))
    (symbol "power:GND" (power) (in_bom yes)
      (symbol "GND_0_1" (polyline (pts (xy 0 0) (xy 0 -1.27) (xy 1.27 -1.27)) (stroke (width 0)))
        (circle (center 0 -2) (radius 0.5) (stroke (width 0))))))
  (symbol (lib_id "Device:R") (at 100 50 90) (mirror x) (unit 1)
    (property "Reference" "R1" (at 100 45 0)) (property "Value" "10k" (at 100 55 0))
    (property "Footprint" "Resistor_SMD:R_0603") (property "MPN" "RC0603") (property "LCSC" "C25804"))
  (symbol (lib_id "power:GND") (at 96.19 60 0) (property "Reference" "#PWR01") (property "Value" "GND"))
  (wire (pts (xy 96.19 50) (xy 96.19 60)) (stroke (width 0)))
  (wire (pts (xy 103.81 50) (xy 120 50)) (stroke (width 0)))
  (wire (pts (xy 110 50) (xy 110 40)) (stroke (width 0)))
  (junction (at 110 50) (diameter 0))
  (label "SDA" (at 120 50 0) (effects (font (size 1.27 1.27))))
  (global_label "V<3.3>" (shape input) (at 110 40 90))
)
)";

// `text` copied into a buffer of exactly its size, so nothing follows its last byte.
std::unique_ptr<char[]> exact_copy(std::string_view text) {
    auto buffer = std::make_unique_for_overwrite<char[]>(text.size());
    std::memcpy(buffer.get(), text.data(), text.size());
    return buffer;
}

bool one_svg_element(const std::string& svg) { return svg.starts_with("<svg") && svg.ends_with("</svg>"); }

// Runs `draw` on every prefix of `text` in its own exact buffer; the prefixes
// whose drawing is not one svg element.
std::string bad_prefixes(std::string_view text, const std::function<std::string(std::string_view)>& draw) {
    std::string bad;
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const auto buffer = exact_copy(text.substr(0, n));
        if (!one_svg_element(draw(std::string_view(buffer.get(), n)))) bad += std::to_string(n) + " ";
    }
    return bad;
}

// How many items of each kind a model holds.
std::array<std::size_t, 8> item_counts(const BoardModel& m) {
    return {m.pads.size(),       m.vias.size(),       m.tracks.size(),       m.track_arcs.size(),
            m.zone_fills.size(), m.components.size(), m.copper_texts.size(), m.edge.size()};
}

TEST(Truncation, EveryBoardPrefixIsReadAndDrawnWithinItsBuffer) {
    // the fixture is read in full: otherwise its prefixes would test little
    const BoardModel whole = lumo::testing::read_model(kBoard);
    EXPECT_EQ(whole.pads.size(), 4u);
    EXPECT_EQ(whole.vias.size(), 1u);
    EXPECT_EQ(whole.tracks.size(), 1u);
    EXPECT_EQ(whole.track_arcs.size(), 1u);
    EXPECT_EQ(whole.zone_fills.size(), 1u);
    EXPECT_EQ(whole.components.size(), 2u);
    EXPECT_EQ(whole.copper_texts.size(), 1u);
    EXPECT_EQ(whole.edge.size(), 3u);
    // A prefix keeps the items that close before its cut: never more of a kind than a longer one.
    std::array<std::size_t, 8> before{};
    std::string shrinking;
    EXPECT_EQ(bad_prefixes(kBoard,
                           [&](std::string_view text) {
                               auto board = render_board(text, DrawingSource{});
                               if (!board.ok()) return std::string(text.size() < 10 ? "<svg/></svg>" : "not read");
                               const auto counts = item_counts(lumo::testing::read_model(text));
                               for (std::size_t k = 0; k < counts.size(); ++k)
                                   if (counts[k] < before[k]) shrinking += std::to_string(text.size()) + " ";
                               before = counts;
                               return board.value().svg;
                           }),
              "");
    EXPECT_EQ(shrinking, "");
    EXPECT_EQ(before, item_counts(whole));
}

// How many items of each kind a sheet's model holds.
std::array<std::size_t, 5> item_counts(const SchematicModel& m) {
    return {m.library.size(), m.placed.size(), m.wires.size(), m.junctions.size(), m.labels.size()};
}

TEST(Truncation, EverySchematicPrefixIsReadAndDrawnWithinItsBuffer) {
    const SchematicModel whole = lumo::testing::read_sheet(kSchematic);
    EXPECT_EQ(whole.library.size(), 2u);
    EXPECT_EQ(whole.placed.size(), 2u);
    EXPECT_EQ(whole.wires.size(), 3u);
    EXPECT_EQ(whole.junctions.size(), 1u);
    EXPECT_EQ(whole.labels.size(), 3u);  // the power symbol's value names its net too
    // A prefix keeps the items that close before its cut, and says where it was cut.
    std::array<std::size_t, 5> before{};
    std::string shrinking, silent;
    EXPECT_EQ(bad_prefixes(kSchematic,
                           [&](std::string_view text) {
                               auto read = read_schematic(text);
                               if (!read.ok()) return std::string(text.size() < 10 ? "<svg/></svg>" : "not read");
                               const auto counts = item_counts(read.value().model);
                               for (std::size_t k = 0; k < counts.size(); ++k)
                                   if (counts[k] < before[k]) shrinking += std::to_string(text.size()) + " ";
                               before = counts;
                               if (text.size() + 1 < kSchematic.size() && read.value().warnings.empty()) silent += std::to_string(text.size()) + " ";
                               return render_schematic(single_sheet_design(std::move(read.value().model))).svg;
                           }),
              "");
    EXPECT_EQ(shrinking, "");
    EXPECT_EQ(silent, "");
    EXPECT_EQ(before, item_counts(whole));
}

}  // namespace
}  // namespace lumo
