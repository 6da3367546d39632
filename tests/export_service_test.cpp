// The export service client against a fake service on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "fake_export_service.h"
#include "kicad/export_layers.h"

namespace lumo {
namespace {

using lumo::testing::Answer;
using lumo::testing::FakeExportService;
using lumo::testing::service_at;

// A loaded machine may take over a second and print the waiting line; nothing else may be said.
std::string without_progress_lines(const std::string& err) {
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        // The last line may lack its newline: find then gives npos, the min clamps that to size -
        // 1, and adding 1 makes end the size. For "ab\ncd" (5 characters) the cuts fall at 3 and
        // 5. The loop condition keeps size - 1 from wrapping on empty text.
        const std::size_t end = std::min(err.find('\n', start), err.size() - 1) + 1;
        const std::string line = err.substr(start, end - start);
        if (line.rfind("[kicad] waiting for the export service: ", 0) != 0) kept += line;
        start = end;
    }
    return kept;
}

TEST(FetchServiceLayers, PostsTheBoardForEachLayerAndKeepsTableOrder) {
    FakeExportService service;
    // A character outside ASCII, \r\n spelled out with backslashes and a real CR LF at the end:
    // the body comparison below fails if the client re-encodes, unescapes or normalises the board.
    const std::string board = "(kicad_pcb (gr_text \"Ω\\r\\n\"))\r\n";
    const auto layers = fetch_service_layers(board, service_at(service.base_url()));
    ASSERT_TRUE(layers.ok());
    const auto requests = service.requests();
    // Fatal on a wrong count, because the loop below indexes requests 0 to 10 without checking.
    ASSERT_EQ(requests.size(), 11u);
    // The layers are fetched side by side, so they may arrive in any order.
    std::vector<std::string> targets, expected;
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].content_type, "application/octet-stream");
        EXPECT_EQ(requests[i].body, board);
        targets.push_back(requests[i].target);
        expected.push_back("/kicad/pcb/export/svg?layers=" + std::string(export_layers[i].kicad_name));
    }
    std::sort(targets.begin(), targets.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected);
    // the demo board has nothing on B.Fab, B.SilkS and B.CrtYd: those answers hold no drawing
    std::vector<std::string> keys;
    for (const ServiceLayer& layer : layers.value()) {
        keys.push_back(layer.key);
        EXPECT_EQ(layer.svg.find("<svg"), std::string::npos);
        EXPECT_EQ(layer.svg.find("<?xml"), std::string::npos);
    }
    // Eleven layers less three empty drawings leave eight. The keys are compared unsorted, so the
    // result must keep table order whatever order the answers finish in.
    EXPECT_EQ(keys, (std::vector<std::string>{"maskB", "copperB", "maskF", "copperF", "silkF", "fabF", "crtydF", "edge"}));
    EXPECT_EQ(layers.value()[7].side, 'X');
    EXPECT_EQ(layers.value()[0].side, 'B');
}

TEST(FetchServiceLayers, ErrorStatusesAreLoggedPerLayerThenNoLayers) {
    FakeExportService service({}, Answer::status_500);
    ::testing::internal::CaptureStderr();
    const auto layers = fetch_service_layers("(kicad_pcb)", service_at(service.base_url()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(layers.ok());
    EXPECT_EQ(layers.error().message, "service-kicad returned no usable layers");
    // Comparing the whole text also fixes the order: failures are logged by table row, one line
    // each, not as the parallel answers come in.
    std::string expected;
    for (const auto& row : export_layers)
        expected += "[kicad] layer " + std::string(row.kicad_name) + ": The requested URL returned error: 500\n";
    EXPECT_EQ(err, expected);
}

TEST(FetchServiceLayers, UnusableAndOversizedBodiesAreSkippedSilently) {
    // Both oversized bodies contain a path and are one byte over 10 MiB, so their size alone rules
    // them out, with or without an announced length. The seven layers not named here get the
    // drawing without paths, which leaves F.Cu and Edge.Cuts.
    FakeExportService service({{"F.Cu", Answer::canned}, {"Edge.Cuts", Answer::canned}, {"B.Cu", Answer::oversize},
                               {"F.SilkS", Answer::oversize_chunked}},
                              Answer::no_drawing);
    ::testing::internal::CaptureStderr();
    const auto layers = fetch_service_layers("(kicad_pcb)", service_at(service.base_url()));
    EXPECT_EQ(without_progress_lines(::testing::internal::GetCapturedStderr()), "");
    ASSERT_TRUE(layers.ok());
    ASSERT_EQ(layers.value().size(), 2u);
    EXPECT_EQ(layers.value()[0].key, "copperF");
    EXPECT_EQ(layers.value()[0].side, 'F');
    EXPECT_EQ(layers.value()[1].key, "edge");
    EXPECT_EQ(layers.value()[1].side, 'X');
}

TEST(FetchServiceLayers, AServiceThatNeverAnswersDoesNotHang) {
    FakeExportService service({{"B.Mask", Answer::silent}});
    ServiceSettings quick = service_at(service.base_url());
    // Only the stall limit is shortened: it is what must end the held B.Mask request, while the
    // other ten are answered as usual.
    quick.http.stall_seconds = 1;
    ::testing::internal::CaptureStderr();
    const auto layers = fetch_service_layers("(kicad_pcb)", quick);
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(layers.ok());
    EXPECT_EQ(layers.value().size(), 7u);  // the eight usable samples less B.Mask
    // after the progress line written while waiting over a second
    EXPECT_NE(err.find("[kicad] waiting for the export service: "), std::string::npos) << err;
    EXPECT_NE(err.find("\n[kicad] layer B.Mask: Operation too slow"), std::string::npos) << err;
}

TEST(FetchServiceLayers, TheOverallDeadlineEndsEveryUnansweredRequest) {
    FakeExportService service({}, Answer::silent);
    ServiceSettings quick = service_at(service.base_url());
    // The deadline covers the whole fetch, not each request: eleven silent layers at four a time
    // would need three rounds of 2 s, and those 6 s would break the 5 s bound below. The lower
    // bound allows 100 ms of slack.
    quick.http.deadline = std::chrono::milliseconds(2000);
    ::testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    const auto layers = fetch_service_layers("(kicad_pcb)", quick);
    const auto waited = std::chrono::steady_clock::now() - started;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(layers.ok());
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    // A 2 s wait leaves room for one progress line, at 1 s. Layers whose request was never sent
    // get the same deadline message as the four that were.
    std::string expected = "[kicad] waiting for the export service: 0 of 11 layers after 1 s\n";
    for (const auto& row : export_layers)
        expected += "[kicad] layer " + std::string(row.kicad_name) + ": no answer within the 2 s deadline\n";
    EXPECT_EQ(err, expected);
    // four under way at once: the held four were the first of the table
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(requests[i].target, "/kicad/pcb/export/svg?layers=" + std::string(export_layers[i].kicad_name));
}

TEST(FetchServiceLayers, UnreachableServiceLogsElevenLines) {
    ::testing::internal::CaptureStderr();
    // Requests to this port fail at once, so no progress line is due and the eleven lines are one
    // failure per layer.
    const auto layers = fetch_service_layers("(kicad_pcb)", service_at(lumo::testing::kNoService));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(layers.ok());
    std::size_t lines = 0;
    for (char c : err) lines += c == '\n';
    EXPECT_EQ(lines, 11u);
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test.
    EXPECT_EQ(err.rfind("[kicad] layer B.Fab: ", 0), 0u);
}

}  // namespace
}  // namespace lumo
