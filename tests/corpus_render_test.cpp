// Every corpus board renders in both variants into well-formed XML (checked
// with xmllint) and metadata whose counts agree with the drawing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/copper_colour.h"
#include "common/file_io.h"
#include "fake_export_service.h"
#include "pcb_draw/board_document.h"
#include "read_model.h"
#include "run_program.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using lumo::testing::FakeExportService;

// Built from the LUMO_SOURCE_DIR macro, so the test finds the boards whatever folder it is run
// from.
const fs::path kCorpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";

// Counts matches that do not overlap. `what` must not be empty, since the search would then
// advance by zero and never end.
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The tracks drawn as pieces of the copper paths ("M1.000 2.000L3.000 4.000"
// in the path data of an element with a data-layer).
std::size_t track_pieces(const std::string& svg) {
    std::size_t n = 0;
    for (std::size_t at = svg.find("<path d=\""); at != std::string::npos; at = svg.find("<path d=\"", at + 1)) {
        const std::size_t from = at + 9, to = svg.find('"', from);
        // Keeps a path only if data-net follows its data directly and data-layer comes before the
        // tag closes. A tag without data-layer may find one in a later element, which lies past
        // its own '>'.
        if (svg.compare(to, 11, "\" data-net=") != 0 || svg.find(" data-layer=", to) > svg.find('>', to)) continue;
        // Only an L right after a digit counts, so "M0 0L1 1L2 2" gives 2.
        for (std::size_t i = from + 1; i < to; ++i) n += svg[i] == 'L' && svg[i - 1] >= '0' && svg[i - 1] <= '9';
    }
    return n;
}

void expect_well_formed(const std::string& svg, const std::string& label) {
    const fs::path file = fs::temp_directory_path() / ("lumo-corpus-" + std::to_string(::getpid()) + ".svg");
    // The unnamed stream closes at the end of this statement, so the file is fully written before
    // xmllint opens it.
    std::ofstream(file, std::ios::binary) << svg;
    const auto run = lumo::testing::run_program({"xmllint", "--noout", "--huge", file.string()});
    // EXPECT rather than ASSERT, which would return here and leave the file behind.
    EXPECT_EQ(run.exit_code, 0) << label << "\n" << run.err.substr(0, 2000);
    fs::remove(file);
}

// Holds back whatever the render writes to stderr and drops it, to keep it out of the test output.
RenderedBoard render_with_service(const std::string& text, const std::string& base) {
    ::testing::internal::CaptureStderr();
    RenderedBoard board = lumo::testing::drawn(render_board(text, lumo::testing::drawing_from(base)));
    ::testing::internal::GetCapturedStderr();
    return board;
}

TEST(CorpusRender, BothVariantsAreWellFormedAndAgreeWithTheirMetadata) {
    FakeExportService service;
    std::size_t boards = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
        if (entry.path().extension() != ".kicad_pcb") continue;
        ++boards;
        const auto text = read_utf8_file(entry.path().string());
        ASSERT_TRUE(text.ok());
        const std::string name = entry.path().filename().string();

        const RenderedBoard self = render_with_service(text.value(), lumo::testing::kNoService);
        const RenderedBoard served = render_with_service(text.value(), service.base_url());
        // These two markers show that each render took its intended way; the comparisons below
        // mean little if both came out the same variant.
        ASSERT_NE(self.svg.find("lumo-layer-zoneB"), std::string::npos) << name;
        ASSERT_NE(served.svg.find("lumo-overlay"), std::string::npos) << name;
        expect_well_formed(self.svg, name + " (self-rendered)");
        expect_well_formed(served.svg, name + " (service)");

        const auto meta = nlohmann::json::parse(meta_to_json(self.meta, JsonStyle::indented));
        // Comparing parsed values ignores the difference in layout between the two styles.
        EXPECT_EQ(meta, nlohmann::json::parse(meta_to_json(served.meta, JsonStyle::compact))) << name;
        const std::size_t pads = meta["pad_count"], vias = meta["via_count"], tracks = meta["track_count"];
        // the self-rendered pads: once in each pad group the pad is drawn in
        std::size_t drawn = 0;
        // A pad on both sides adds 2. Three pads with one of them on both sides give 4 here, while
        // the served drawing is expected to hold 3.
        for (const Pad& pad : lumo::testing::read_model(text.value()).pads) drawn += pad.on_front + pad.on_back;
        EXPECT_EQ(count(self.svg, " class=\"lumo-pad\""), drawn) << name;
        EXPECT_EQ(count(served.svg, "<g class=\"lumo-pad\""), pads) << name;
        EXPECT_EQ(count(self.svg, "<circle class=\"lumo-via\""), vias) << name;
        EXPECT_EQ(count(served.svg, "<g class=\"lumo-via\""), vias) << name;
        EXPECT_EQ(count(served.svg, "<line class=\"ov-trace\""), tracks) << name;
        // every track on a copper layer is a piece of its net's path there
        const BoardModel model = lumo::testing::read_model(text.value());
        // The overlay has a line for every track, but the copper paths leave out tracks on other
        // layers, so those must not be expected there.
        const auto on_copper = [](const Track& t) {
            return t.layer == "F.Cu" || t.layer == "B.Cu" || inner_layer_number(t.layer) > 0;
        };
        EXPECT_EQ(track_pieces(self.svg), static_cast<std::size_t>(std::ranges::count_if(model.tracks, on_copper))) << name;
        std::size_t component_pads = 0;
        for (const auto& c : meta["components"]) component_pads += c["pad_count"].get<std::size_t>();
        // A pad missing from its component, or listed under two, would shift this sum.
        EXPECT_EQ(component_pads, pads) << name;
    }
    // Without a minimum, a corpus folder holding no boards would pass with nothing checked.
    EXPECT_GE(boards, 10u);
}

}  // namespace
}  // namespace lumo
