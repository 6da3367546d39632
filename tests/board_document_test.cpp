// The board pipeline end to end: frame, both document variants, metadata.
#include <gtest/gtest.h>

#include "fake_export_service.h"
#include "pcb_draw/board_document.h"
#include "read_model.h"

namespace lumo {
namespace {

using lumo::testing::Answer;
using lumo::testing::FakeExportService;

// Renders with the service unreachable (a closed loopback port), keeping its
// standard-error lines.
RenderedBoard render_alone(std::string_view text, std::string* err = nullptr) {
    ::testing::internal::CaptureStderr();
    RenderedBoard board = lumo::testing::drawn(render_board(text, lumo::testing::drawing_from(lumo::testing::kNoService)));
    // Fetching the text also ends the capture, so it happens even without `err`: GoogleTest allows
    // only one capture of standard error at a time, and FrameCases calls this in a loop.
    const std::string captured = ::testing::internal::GetCapturedStderr();
    if (err) *err = captured;
    return board;
}

// The value of the first viewBox, which the drawing must have. The 9 is the length of the
// attribute's name, equals sign and opening quote, so `at` is where the value begins and the next
// quote closes it.
std::string view_box(const RenderedBoard& b) {
    const std::size_t at = b.svg.find("viewBox=\"") + 9;
    return b.svg.substr(at, b.svg.find('"', at) - at);
}

// A closed outline with one corner at the origin, as four lines that each begin where the one
// before ended.
std::string edge_lines(double w, double h) {
    const std::string W = std::to_string(w), H = std::to_string(h);
    return "(gr_line (start 0 0) (end " + W + " 0) (layer \"Edge.Cuts\")) (gr_line (start " + W + " 0) (end " + W +
           " " + H + ") (layer \"Edge.Cuts\")) (gr_line (start " + W + " " + H + ") (end 0 " + H +
           ") (layer \"Edge.Cuts\")) (gr_line (start 0 " + H + ") (end 0 0) (layer \"Edge.Cuts\"))";
}

// With nothing to measure, the frame is 10 by 10 at the origin: a margin of 1 on each side makes
// it -1 -1 12 12, and data-cx is the middle, 5. Comparing the whole drawing also fixes the order
// of the groups.
TEST(RenderBoard, EmptyBoardWithoutServiceIsSelfRendered) {
    std::string err;
    const RenderedBoard b = render_alone("(kicad_pcb)", &err);
    EXPECT_EQ(b.svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-1.000 -1.000 12.000 12.000\" "
              "preserveAspectRatio=\"xMidYMid meet\" font-family=\"ui-sans-serif,system-ui,sans-serif\">"
              "<rect class=\"lumo-board-sub\" x=\"-1.000\" y=\"-1.000\" width=\"12.000\" height=\"12.000\" rx=\"0.3\" "
              "fill=\"#161b22\"/><g class=\"lumo-flip\" data-cx=\"5.000\">"
              "<g class=\"lumo-layer-zoneB\"></g><g class=\"lumo-layer-zoneF\"></g><g class=\"lumo-layer-copperB\"></g>"
              "<g class=\"lumo-layer-copperF\"></g><g class=\"lumo-layer-fabB\"></g><g class=\"lumo-layer-fabF\"></g>"
              "<g class=\"lumo-layer-padB\"></g><g class=\"lumo-layer-padF\"></g><g class=\"lumo-layer-via\"></g>"
              "<g class=\"lumo-layer-silkB\"></g><g class=\"lumo-layer-silkF\"></g><g class=\"lumo-layer-crtyd\"></g>"
              "<g class=\"lumo-layer-edge\"></g></g></svg>");
    // The search starts at size - 2 to step over the final newline. For "a\nb\n" it starts at 2,
    // finds the newline at 1 and keeps "b\n"; with no earlier newline, npos + 1 is 0 and the whole
    // text is kept.
    const std::string last_line = err.substr(err.rfind('\n', err.size() - 2) + 1);
    EXPECT_EQ(last_line,
              "[lumo-layout-viewer] service-kicad unavailable (service-kicad returned no usable layers); self-rendering\n");
    EXPECT_EQ(b.meta.width_mm, 12.0);
    EXPECT_EQ(b.meta.view_box, (std::array<double, 4>{-1, -1, 12, 12}));
}

TEST(RenderBoard, TheSelfSourceDrawsWithoutAWord) {
    ::testing::internal::CaptureStderr();
    const RenderedBoard b = lumo::testing::drawn(render_board("(kicad_pcb (segment (start 0 0) (end 1 1)))", DrawingSource{}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the run's choice line said it already
    EXPECT_NE(b.svg.find("lumo-layer-zoneB"), std::string::npos);
    EXPECT_EQ(b.svg.find("lumo-overlay"), std::string::npos);
}

TEST(RenderBoard, FrameCases) {
    // Were these counted, the first case's frame would run from below -50 to beyond 500.
    const std::string part_far_away =
        "(footprint \"x\" (at 500 500) (pad \"1\" smd rect (at 0 0) (size 1 1))) (segment (start -50 -50) (end 1 1))";
    const struct {
        std::string text;
        const char* view_box;
        double width_mm;
    } cases[] = {
        // the outline alone decides; parts and tracks outside it do not widen the frame
        {"(kicad_pcb " + edge_lines(100, 80) + part_far_away + ")", "-1.000 -1.000 102.000 82.000", 102.0},
        // no outline, no parts: the track's ends
        {"(kicad_pcb (segment (start 5 5) (end 15 5)))", "4.000 4.000 12.000 2.000", 12.0},
        // an arc outline counts its whole extent, here up to its top at y = -5
        {"(kicad_pcb (gr_arc (start 0 0) (mid 5 -5) (end 10 0) (layer \"Edge.Cuts\")) (segment (start 2 3) (end 4 20)))",
         "-1.000 -6.000 12.000 7.000", 12.0},
        // so does a circle, and a long arc the far side of its centre
        {"(kicad_pcb (gr_circle (center 0 0) (end 50 0) (layer \"Edge.Cuts\")) (footprint \"x\" (at 10 10)))",
         "-51.000 -51.000 102.000 102.000", 102.0},
        {"(kicad_pcb (gr_arc (start -3 4) (mid 0 -5) (end 3 4) (layer \"Edge.Cuts\")))", "-6.000 -6.000 12.000 11.000", 12.0},
        // outline shapes inside footprints count too
        {"(kicad_pcb (footprint \"x\" (at 10 10) (fp_rect (start -2 -2) (end 2 2) (layer \"Edge.Cuts\"))))",
         "7.000 7.000 6.000 6.000", 6.0},
    };
    // Each box is the extent plus 1 on every side. The track from (5, 5) to (15, 5) is 10 by 0, so
    // its frame is 12 by 2. The long arc lies on a circle of radius 5 about the origin: x runs
    // from -5 to 5, y from -5 to the arc's ends at 4, which gives 12 by 11.
    for (const auto& c : cases) {
        const RenderedBoard b = render_alone(c.text);
        EXPECT_EQ(view_box(b), c.view_box) << c.text;
        EXPECT_EQ(b.meta.width_mm, c.width_mm) << c.text;
    }
    const RenderedBoard outlined = render_alone("(kicad_pcb " + edge_lines(100, 80) + ")");
    EXPECT_NE(outlined.svg.find("<rect class=\"lumo-board-sub\" x=\"-1.000\" y=\"-1.000\" width=\"102.000\" "
                                "height=\"82.000\" rx=\"0.3\""),
              std::string::npos);
    EXPECT_NE(outlined.svg.find("data-cx=\"50.000\""), std::string::npos);
}

TEST(RenderBoard, ServiceLayersInTableOrderUnderTheOverlay) {
    FakeExportService service({{"F.Cu", Answer::canned}, {"Edge.Cuts", Answer::canned}, {"B.Mask", Answer::canned}},
                              Answer::status_500);
    ::testing::internal::CaptureStderr();
    const RenderedBoard b =
        lumo::testing::drawn(render_board("(kicad_pcb (segment (start 0 0) (end 1 1) (net 2)))", lumo::testing::drawing_from(service.base_url())));
    ::testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only there, so the result 0 means that the
    // drawing begins with this text. The track spans 0 to 1, which the margins widen to 3.
    EXPECT_EQ(b.svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-1.000 -1.000 3.000 3.000\" "
                          "preserveAspectRatio=\"xMidYMid meet\"><rect class=\"lumo-board-sub\"",
                          0),
              0u);
    const std::size_t mask = b.svg.find("<g class=\"lumo-layer-maskB\" data-side=\"B\">");
    const std::size_t copper = b.svg.find("<g class=\"lumo-layer-copperF\" data-side=\"F\">");
    const std::size_t edge = b.svg.find("<g class=\"lumo-layer-edge\" data-side=\"X\">");
    const std::size_t overlay = b.svg.find("<g class=\"lumo-overlay\"><line class=\"ov-trace\"");
    // A group that is not found gives npos, the greatest size, so a missing copper or edge group
    // fails the comparison that follows it.
    ASSERT_NE(mask, std::string::npos);
    EXPECT_LT(mask, copper);
    EXPECT_LT(copper, edge);
    EXPECT_LT(edge, overlay);
    // A layer the service does not deliver leaves no group at all, whereas the self-rendered
    // drawing writes an empty one.
    EXPECT_EQ(b.svg.find("lumo-layer-fabB"), std::string::npos);
    EXPECT_TRUE(b.svg.ends_with("</g></g></svg>"));  // overlay, flip group, root
}

}  // namespace
}  // namespace lumo
