// The local kicad-cli drawing source and the kicad-service sub-command, with
// the real kicad-cli (skipped where none is installed) and a fake one that
// never finishes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <boost/asio.hpp>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "read_model.h"
#include "common/child_process.h"
#include "common/file_io.h"
#include "kicad/http_client.h"
#include "pcb_draw/board_document.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Compiled in as string literals. The tests below start this program as a child process and judge
// it by exit code, stderr and the files it writes.
const std::string kBinary = LUMO_BINARY;
const fs::path kCorpus = fs::path(LUMO_SOURCE_DIR) / ".." / "shared" / "corpus";

// The folder name depends on the process id alone, so two of these alive at once would share a
// folder, and the first one destroyed would delete it for both. Keep one per test or per loop
// pass.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("lumo-kicad-cli-test-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// An unset variable reads as empty text, since a std::string must not be built from the null
// pointer that getenv then gives.
std::string env_or(const char* name) { return std::getenv(name) ? std::getenv(name) : ""; }

// The program run with exactly `environment` (plus HOME, which KiCad needs).
ChildResult run_with(const std::vector<std::string>& args, std::vector<std::string> environment, int seconds = 120) {
    // The list is a by-value copy, so adding HOME here leaves the caller's list unchanged,
    // including one that a test loops over.
    environment.push_back("HOME=" + env_or("HOME"));
    // Without inheritance, a KICAD_SERVICE_API or KICAD_CLI set in the shell that runs the tests
    // cannot change which drawing source the program picks.
    return run_child({.arguments = args, .environment = environment, .inherit_environment = false},
                     std::chrono::seconds(seconds));
}

// Looks along the test's own PATH only. An empty result is what makes the tests that need the real
// tool skip.
std::optional<KicadCli> real_kicad_cli() {
    Settings settings;
    settings.search_path = env_or("PATH");
    return find_kicad_cli(settings);
}

// Gives whole lines in their order, without the newline. A line that holds the part twice still
// counts once, so the size of the result is a number of lines, not of matches.
std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

// A file that cannot be read gives empty text instead of stopping the test. Searches in it then
// find nothing, so a check that expects absence needs a check for content beside it.
std::string read_text(const fs::path& path) {
    auto text = read_utf8_file(path.string());
    return text.ok() ? text.value() : "";
}

// The content of the layer group with `key`.
std::string layer_group(const std::string& svg, const std::string& key) {
    // The closing quote is part of the search text, so a key matches only as a whole and not as
    // the start of a longer one.
    const std::string open = "<g class=\"lumo-layer-" + key + "\"";
    const std::size_t at = svg.find(open);
    if (at == std::string::npos) return "";
    // The group runs to the next one whose class starts with lumo-; groups inside it without such
    // a class do not end it. The search starts behind the opening text so as not to find that
    // again. For the last group `end` is npos, and substr cuts the oversized count at the end of
    // the text.
    const std::size_t end = svg.find("<g class=\"lumo-", at + open.size());
    return svg.substr(at, end - at);
}

// Least corner x0, y0 and greatest corner x1, y1, in the coordinates of the SVG.
struct Box {
    double x0, y0, x1, y1;
};

// The bounds of every polygon path KiCad plotted ("M x,y x,y … Z").
std::vector<Box> path_boxes(const std::string& layer) {
    // Path data is found by hand: std::regex recurses once per character of
    // `[^"]*` and long outlines overflow the stack of a sanitizer build.
    static const std::regex point(R"re((-?[0-9.]+),(-?[0-9.]+))re");
    std::vector<Box> boxes;
    const std::string opening = "d=\"M ";
    // The loop header has no step of its own: the body moves `at` past the opening it found, and
    // the next search goes on from there.
    for (std::size_t at = layer.find(opening); at != std::string::npos; at = layer.find(opening, at)) {
        at += opening.size();
        const std::size_t end = layer.find('"', at);
        if (end == std::string::npos) break;
        const std::string d = layer.substr(at, end - at);
        // Starts inside out, so that the first point sets all four sides. Points 1,2 and 3,0 give
        // first {1, 2, 1, 2}, then {1, 0, 3, 2}. A path without points keeps a width of -2e9,
        // which matches no pad.
        Box box{1e9, 1e9, -1e9, -1e9};
        for (auto q = std::sregex_iterator(d.begin(), d.end(), point); q != std::sregex_iterator(); ++q) {
            const double x = std::stod((*q)[1]), y = std::stod((*q)[2]);
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
        }
        boxes.push_back(box);
    }
    return boxes;
}

TEST(KicadCliSource, FindsTheInstalledToolAndNothingWhereNoneIsNamed) {
    const auto cli = real_kicad_cli();
    if (!cli) GTEST_SKIP() << "no kicad-cli on PATH";
    // std::stoi stops at the first character that is no digit, so a version such as 9.0.8 is
    // compared as 9.
    EXPECT_GE(std::stoi(cli->version), 7) << cli->version;
    // A named tool is the only candidate, even when the search path holds a good one. /bin/true
    // shows that a program which runs and exits with 0 is not enough: it prints no version.
    const struct {
        const char* label;
        std::string kicad_cli;
        std::string search_path;
        bool found;
    } cases[] = {
        {"on the search path", "", env_or("PATH"), true},
        {"named by its path", cli->program, "", true},
        {"named but missing: the search path is not tried", "/nonexistent/kicad-cli", env_or("PATH"), false},
        {"not on the search path", "", "/nonexistent", false},
        {"a program that is not kicad-cli", "/bin/true", env_or("PATH"), false},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.kicad_cli = c.kicad_cli;
        settings.search_path = c.search_path;
        EXPECT_EQ(find_kicad_cli(settings).has_value(), c.found) << c.label;
    }
}

// KiCad's copper lies under the overlay: every plain front pad (custom pads
// are drawn by their anchor alone) turned a quarter has a KiCad F.Cu polygon
// with its centre and its turned size.
TEST(KicadCliSource, CorpusBoardLayersUnderTheOverlayWithPadsInPlace) {
    auto cli = real_kicad_cli();
    if (!cli) GTEST_SKIP() << "no kicad-cli on PATH";
    const std::string text = read_text(kCorpus / "hexpansion" / "hexpansion.kicad_pcb");
    ASSERT_FALSE(text.empty());
    ::testing::internal::CaptureStderr();
    DrawingSource source;
    source.backend = DrawingBackend::kicad_cli;
    source.cli = *cli;
    const RenderedBoard b = lumo::testing::drawn(render_board(text, source));
    // Silence on stderr shows that the drawing did not come with a complaint or a fallback
    // message.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    for (const char* key : {"maskF", "copperF", "silkF", "edge", "copperB"})
        EXPECT_NE(layer_group(b.svg, key).find("<path"), std::string::npos) << key;
    EXPECT_EQ(b.svg.find("<?xml"), std::string::npos);
    // The search starts at 1 to pass over the document's own root element. A second one would mean
    // that a plot was put in with its wrapper still around it.
    EXPECT_EQ(b.svg.find("<svg", 1), std::string::npos);
    EXPECT_EQ(layer_group(b.svg, "copperF").find("fill:#FFFFFF"), std::string::npos);  // holes made dark
    // SVG paints in document order, so the overlay has to come after the board layers to lie on
    // top of them.
    EXPECT_LT(b.svg.find("lumo-layer-edge"), b.svg.find("<g class=\"lumo-overlay\">"));

    const std::vector<Box> copper = path_boxes(layer_group(b.svg, "copperF"));
    // Groups: 1 the reference, 2 the pad number, 3 the angle, 4 and 5 the corner of the rectangle
    // before it is turned, 6 and 7 its width and height. The pattern relies on the order of the
    // attributes in the overlay, so a change to that order means a change here.
    static const std::regex turned_pad(
        R"re(data-ref="([^"]+)" data-pad="([^"]*)"[^>]*data-shape="(?:rect|roundrect|oval)" data-side="F"[^>]*><g transform="rotate\((-?[0-9.]+) [^)]*\)"><rect class="pad-body" x="([0-9.-]+)" y="([0-9.-]+)" width="([0-9.]+)" height="([0-9.]+)")re");
    std::size_t checked = 0;
    for (auto m = std::sregex_iterator(b.svg.begin(), b.svg.end(), turned_pad); m != std::sregex_iterator(); ++m) {
        const double angle = std::stod((*m)[3]);
        // Keeps quarter turns only: 90, -90 and 270 all leave 90, while 0 and 180 leave 0. At
        // other angles the bounding box no longer has the pad's own sides.
        if (std::fmod(std::fabs(angle), 180.0) != 90.0) continue;
        const double w = std::stod((*m)[6]), h = std::stod((*m)[7]);
        // The centre comes from the unturned rectangle, which fits as long as the pad is turned
        // about its own centre.
        const double cx = std::stod((*m)[4]) + w / 2, cy = std::stod((*m)[5]) + h / 2;
        // A quarter turn swaps the sides, so the box's width is held against h and its height
        // against w. A pad of 1.0 by 0.6 needs a box 0.6 wide and 1.0 high; copper left unturned
        // misses by 0.4, far over the 0.05 allowed. The centre may be off by less than 0.02.
        const bool covered = std::any_of(copper.begin(), copper.end(), [&](const Box& k) {
            return std::fabs((k.x0 + k.x1) / 2 - cx) < 0.02 && std::fabs((k.y0 + k.y1) / 2 - cy) < 0.02 &&
                   std::fabs((k.x1 - k.x0) - h) < 0.05 && std::fabs((k.y1 - k.y0) - w) < 0.05;
        });
        EXPECT_TRUE(covered) << (*m)[1] << " pad " << (*m)[2] << " at " << cx << "," << cy;
        ++checked;
    }
    // Without this the test would pass with nothing compared if the pattern stopped matching the
    // overlay.
    EXPECT_GE(checked, 2u);
}

TEST(KicadCliCommand, RenderSaysItsSourceOnceAndFallsBackOnABoardKiCadCannotRead) {
    if (!real_kicad_cli()) GTEST_SKIP() << "no kicad-cli on PATH";
    TempDir dir;
    const std::string out = (dir.path / "o.svg").string();
    const struct {
        const char* board;
        const char* fallback;  // the line that says why it self-rendered, or "" when KiCad drew it
    } cases[] = {
        {"hexpansion/hexpansion.kicad_pcb", ""},
        // a KiCad 10 board that KiCad 9 cannot read
        {"ferrit/ssx.kicad_pcb", "[lumo-layout-viewer] kicad-cli unavailable (kicad-cli could not plot the board (exit "},
    };
    for (const auto& c : cases) {
        const auto run = run_with({kBinary, "render", "--file", (kCorpus / c.board).string(), "--out", out},
                                  {"PATH=" + env_or("PATH"), "TMPDIR=" + dir.path.string()});
        EXPECT_EQ(run.end, ChildEnd::exited);
        EXPECT_EQ(run.code, 0) << run.err;
        const auto source = lines_with(run.err, "drawing:");
        // An ASSERT, because the next line reads the first element.
        ASSERT_EQ(source.size(), 1u) << run.err;
        // Holds for both boards: the source line names the chosen tool even when its plot then
        // fails and the program draws the board itself.
        EXPECT_TRUE(source[0].starts_with("[lumo-layout-viewer] drawing: kicad-cli ")) << source[0];
        const auto fallback = lines_with(run.err, "unavailable");
        const std::string svg = read_text(out);
        if (*c.fallback) {
            ASSERT_EQ(fallback.size(), 1u) << run.err;
            EXPECT_TRUE(fallback[0].starts_with(c.fallback)) << fallback[0];
            EXPECT_TRUE(fallback[0].ends_with("; self-rendering")) << fallback[0];
            // The zoneB group is what these tests look for wherever the program is expected to
            // have drawn the board itself.
            EXPECT_NE(svg.find("lumo-layer-zoneB"), std::string::npos);
        } else {
            EXPECT_TRUE(fallback.empty()) << run.err;
            EXPECT_NE(svg.find("<g class=\"lumo-overlay\">"), std::string::npos);
        }
        for (const auto& entry : fs::directory_iterator(dir.path))  // KiCad keeps its own files there; ours are gone
            EXPECT_FALSE(entry.path().filename().string().starts_with("lumo-kicad-")) << entry.path();
    }
}

TEST(KicadCliCommand, NothingConfiguredMeansSelfRenderingWithOneLineAndNoRequest) {
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    const std::string out = (dir.path / "o.svg").string();
    const std::string self_line =
        "[lumo-layout-viewer] drawing: self-rendered (no KICAD_SERVICE_API and no kicad-cli of KiCad 7 or newer; "
        "for KiCad's own drawing set KICAD_SERVICE_API or install KiCad 7+)";
    const std::vector<std::vector<std::string>> environments = {
        {"PATH=" + dir.path.string()},  // a search path without kicad-cli
        {"PATH=" + env_or("PATH"), "KICAD_CLI=/nonexistent/kicad-cli"},  // a named tool that is missing hides the rest
        {"PATH=" + dir.path.string(), "KICAD_SERVICE_API="},  // set but empty: no service
    };
    for (const auto& environment : environments) {
        const auto run = run_with({kBinary, "render", "--file", board, "--out", out}, environment);
        EXPECT_EQ(run.code, 0) << run.err;
        // Counts every line with the word, not just the one with the "drawing:" prefix, so a
        // second remark about the source would fail here.
        EXPECT_EQ(lines_with(run.err, "drawing").size(), 1u) << run.err;
        EXPECT_EQ(lines_with(run.err, "[lumo-layout-viewer]")[0], self_line) << environment[0];
        EXPECT_TRUE(lines_with(run.err, "[kicad]").empty()) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;  // the source, the summary
        EXPECT_NE(read_text(out).find("lumo-layer-zoneB"), std::string::npos);
    }
}

TEST(KicadCliCommand, AToolThatNeverFinishesOrNeverStopsTalkingIsStopped) {
    // `exec` puts the command in the place of the shell, so the process id the script wrote down
    // is that of sleep or yes itself. The first case runs into the time limit; the second floods
    // stderr and must hit the output cap before its ten seconds are over.
    const struct {
        const char* export_command;
        const char* timeout;  // long enough for a busy machine to reach the output cap first
        const char* reason;
    } cases[] = {
        {"exec sleep 60", "1", "kicad-cli took longer than 1 s and was stopped"},
        {"exec yes >&2", "10", "kicad-cli wrote more than 16 MiB of messages and was stopped"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path tool = dir.path / "kicad-cli";
        std::ofstream(tool) << "#!/bin/sh\n"
                               "if [ \"$1\" = version ]; then echo 9.0.8; exit 0; fi\n"
                               "echo $$ > \"" << (dir.path / "export.pid").string() << "\"\n"
                            << c.export_command << "\n";
        fs::permissions(tool, fs::perms::owner_all);
        // A folder apart from the tool and the output, so that the listing at the end sees only
        // what was put under TMPDIR.
        fs::create_directory(dir.path / "tmp");
        const std::string out = (dir.path / "o.svg").string();
        const auto started = Clock::now();
        // The folder of the fake tool comes first on the path, ahead of any installed kicad-cli;
        // the system folders follow because the script needs sleep and yes.
        const auto run = run_with({kBinary, "render", "--file", std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb",
                                   "--out", out},
                                  {"PATH=" + dir.path.string() + ":/usr/bin:/bin", "LUMO_KICAD_CLI_TIMEOUT_SECONDS=" + std::string(c.timeout),
                                   "TMPDIR=" + (dir.path / "tmp").string()},
                                  30);
        // Well below the 60 seconds of the sleep, so passing means the tool was stopped and not
        // waited for.
        EXPECT_LT(Clock::now() - started, std::chrono::seconds(15));
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(lines_with(run.err, "drawing:"),
                  std::vector<std::string>{"[lumo-layout-viewer] drawing: kicad-cli 9.0.8 (" + tool.string() + ")"});
        EXPECT_EQ(lines_with(run.err, "unavailable"),
                  std::vector<std::string>{"[lumo-layout-viewer] kicad-cli unavailable (" + std::string(c.reason) +
                                           "); self-rendering"});
        EXPECT_NE(read_text(out).find("lumo-layer-zoneB"), std::string::npos);
        const std::string pid = read_text(dir.path / "export.pid");
        ASSERT_FALSE(pid.empty());
        // Signal 0 only asks whether the process exists. A killed process that nobody had waited
        // for would still be found, so -1 proves the reaping too.
        EXPECT_EQ(kill(std::stoi(pid), 0), -1);  // the export was killed and reaped
        for (const auto& entry : fs::directory_iterator(dir.path / "tmp"))  // its temporary folder is gone
            EXPECT_FALSE(entry.path().filename().string().starts_with("lumo-kicad-")) << entry.path();
    }
}

// `kicad-service --port 0` on loopback, stopped with its process group.
class KicadService {
public:
    // Starts the service on a port the system picks and learns the number from its stderr. If the
    // line does not come within 30 seconds, or the output ends first, the port stays 0, so each
    // test asserts on port() before using the service.
    explicit KicadService(std::vector<std::string> environment = {}) {
        child_ = start_child({.arguments = {kBinary, "kicad-service", "--port", "0"}, .environment = std::move(environment)});
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        const std::string marker = "kicad-service on http://127.0.0.1:";
        while (port_ == 0 && Clock::now() < deadline) {
            pollfd fd{child_.err_fd, POLLIN, 0};
            // Waits at most 100 ms at a time, so the deadline is looked at again even when the
            // service says nothing.
            if (poll(&fd, 1, 100) <= 0) continue;
            char buffer[1024];
            const ssize_t n = read(child_.err_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            err_.append(buffer, static_cast<std::size_t>(n));
            // The line can arrive in pieces, say "...:43" and then "210" with the newline. Waiting
            // for the newline after the marker keeps a cut-off port number from being taken for
            // the whole.
            const std::size_t at = err_.find(marker);
            if (at != std::string::npos && err_.find('\n', at) != std::string::npos)
                port_ = std::stoi(err_.substr(at + marker.size()));
        }
    }
    // The deadline is the present moment, because a service does not end by itself and there is
    // nothing to wait for.
    ~KicadService() { finish_child(child_, Clock::now()); }
    int port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    Child child_;
    std::string err_;
    int port_ = 0;
};

// A single request through the call for many, with default settings. For a refused request the
// tests read the HTTP status from the text in `error`.
HttpReply post(const std::string& url, std::string_view body) {
    return http_post_all({url}, "application/octet-stream", body, HttpSettings{}, nullptr).front();
}

TEST(KicadServiceCommand, ServesTheExportContractToRender) {
    if (!real_kicad_cli()) GTEST_SKIP() << "no kicad-cli on PATH";
    KicadService service;
    ASSERT_NE(service.port(), 0);
    TempDir dir;
    const std::string board = (kCorpus / "hexpansion" / "hexpansion.kicad_pcb").string();
    std::vector<std::string> svgs;
    for (const char* name : {"first.svg", "second.svg"}) {  // the second from the cached plot
        const std::string out = (dir.path / name).string();
        // This path holds no kicad-cli, so a KiCad drawing in the result can only have come
        // through the service.
        const auto run = run_with({kBinary, "render", "--file", board, "--out", out},
                                  {"PATH=" + dir.path.string(), "KICAD_SERVICE_API=" + service.base_url()});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(lines_with(run.err, "drawing:"),
                  std::vector<std::string>{"[lumo-layout-viewer] drawing: KiCad export service at " + service.base_url()});
        EXPECT_TRUE(lines_with(run.err, "[kicad] layer").empty()) << run.err;
        EXPECT_TRUE(lines_with(run.err, "unavailable").empty()) << run.err;
        svgs.push_back(read_text(out));
        EXPECT_NE(layer_group(svgs.back(), "copperF").find("<path"), std::string::npos);
        EXPECT_NE(svgs.back().find("<g class=\"lumo-overlay\">"), std::string::npos);
    }
}

// kicad-service runs on the live server's HTTP server: silent clients, as
// many as it takes, neither keep others out nor keep their own places.
TEST(KicadServiceCommand, SilentConnectionsKeepNobodyOut) {
    TempDir dir;
    const fs::path fake = dir.path / "kicad-cli";
    // This fake prints a version whatever it is asked, which is enough for the service to start.
    // No plot is needed, as the request below is refused for naming no layers.
    std::ofstream(fake) << "#!/bin/sh\necho 9.0.0\n";
    fs::permissions(fake, fs::perms::owner_all);
    KicadService service({"KICAD_CLI=" + fake.string()});
    ASSERT_NE(service.port(), 0);
    boost::asio::io_context context;
    // The sockets stay in the vector, and so stay connected, until the test ends.
    std::vector<boost::asio::ip::tcp::socket> silent;
    for (int i = 0; i < 80; ++i) {
        silent.emplace_back(context);
        silent.back().connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service.port())});
    }
    const auto started = Clock::now();
    // Status 400 is the wanted outcome: it shows that the request was read and answered while the
    // silent clients were connected.
    EXPECT_EQ(post(service.base_url() + "/kicad/pcb/export/svg", "(kicad_pcb)").error,
              "The requested URL returned error: 400");
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
    // the first silent ones were closed to make room
    char byte;
    // With an error code the end of the connection arrives as a value and not as an exception.
    // Either an orderly close or a reset counts as closed.
    boost::system::error_code ec;
    silent.front().read_some(boost::asio::buffer(&byte, 1), ec);
    EXPECT_TRUE(ec == boost::asio::error::eof || ec == boost::asio::error::connection_reset) << ec.message();
}

TEST(KicadServiceCommand, RefusesToStartWithoutKicadCli) {
    TempDir dir;
    // The search path is an empty folder. The limit of 30 seconds ends the run should the service
    // start after all.
    const auto run = run_with({kBinary, "kicad-service", "--port", "0"}, {"PATH=" + dir.path.string()}, 30);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "Error: kicad-service needs kicad-cli of KiCad 7 or newer\n\nCaused by:\n"
                       "    none found: install KiCad 7+ or name it with KICAD_CLI\n");
}

TEST(KicadServiceCommand, AnswersOtherRequestsWithTheirStatus) {
    if (!real_kicad_cli()) GTEST_SKIP() << "no kicad-cli on PATH";
    KicadService service;
    ASSERT_NE(service.port(), 0);
    const std::string kicad10 = read_text(kCorpus / "ferrit" / "ssx.kicad_pcb");
    // One thing is wrong in each case: a board that KiCad cannot plot gives 422, a missing layers
    // parameter 400, and an unknown export format 404.
    const struct {
        std::string target;
        std::string body;
        std::string error;
    } cases[] = {
        {"/kicad/pcb/export/svg?layers=F.Cu", kicad10, "The requested URL returned error: 422"},
        {"/kicad/pcb/export/svg", "(kicad_pcb)", "The requested URL returned error: 400"},
        {"/kicad/pcb/export/png?layers=F.Cu", "(kicad_pcb)", "The requested URL returned error: 404"},
    };
    for (const auto& c : cases) EXPECT_EQ(post(service.base_url() + c.target, c.body).error, c.error) << c.target;

    // a body announced over 256 MiB is refused before it is sent
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket(context);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(service.port())});
    // The length is 256 * 1024 * 1024 + 1, one byte over the limit. Only the header is sent, so
    // the answer must come from the announced length alone.
    const std::string request = "POST /kicad/pcb/export/svg?layers=F.Cu HTTP/1.1\r\nHost: x\r\n"
                                "Content-Length: 268435457\r\n\r\n";
    boost::asio::write(socket, boost::asio::buffer(request));
    // Twelve bytes are just the length of "HTTP/1.1 413". There is no room for a terminating zero,
    // which is why the string below is built with an explicit size.
    char status[12] = {};
    boost::asio::read(socket, boost::asio::buffer(status, sizeof status));
    EXPECT_EQ(std::string(status, sizeof status), "HTTP/1.1 413");
}

}  // namespace
}  // namespace lumo
