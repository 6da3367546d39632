/*
 * Runs the built program as a child process and checks what a user would see: the exit code, the
 * text on both output streams and the files left behind. A test usually makes a TempDir, puts
 * kBinary in front of a case's arguments, hands them to run_program and compares the result,
 * mostly as exact text, so a changed message has to be changed here too. Success is exit code 0,
 * an input or output that fails is 1, and wrong arguments are 2. Where a FIFO stands for a file,
 * start_child runs one side while the test drives the other, and finish_child collects it. Tests
 * that get as far as drawing a board hold a NoService first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/file_io.h"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "fake_export_service.h"
#include "run_program.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;
using lumo::testing::ProgramRun;
using lumo::testing::run_program;

// The path of the program under test comes from the build as a macro, so the tests do not depend
// on a search path.
const std::string kBinary = LUMO_BINARY;

// A folder that lives as long as the object and goes with all it holds. The name has only the
// process id in it, so two of these alive at once in one process would share a folder, and the
// first one destroyed would empty it for the other. Keep to one per test.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("lumo-cli-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
    // Writes the content byte for byte, replacing a file of the same name, and returns the full
    // path. The stream is a temporary that closes at the end of its statement, so the content is
    // complete on disk before a child process is given the path.
    std::string file(const std::string& name, const std::string& content) const {
        std::ofstream(path / name, std::ios::binary) << content;
        return (path / name).string();
    }
};

// Asking for help or the version is a success: exit code 0, the text on standard output and
// nothing on standard error. Only a piece of the text is looked for, so the rest of the help may
// change freely.
TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"--help"}, "Interactive PCB layout viewer (.kicad_pcb): net/trace highlighting, component outlines + hover, "
                     "per-side layers"},
        {{"-h"}, "render-sch"},
        {{"help"}, "Run the live app server (AI-drivable; the embeddable live PCB view)"},
        {{"help", "render"}, "Also write <out>.meta.json (nets, components, counts)"},
        {{"render", "--help"}, "Render a `.kicad_pcb` to a themed, identity-tagged SVG (+ optional -meta.json)"},
        {{"embed", "--help"},
         "Export a self-contained INTERACTIVE HTML (pan/zoom + net/trace highlight + component hover) for embedding "
         "as a PCB \"view\" in any app via <iframe>"},
        {{"render-sch", "--help"}, "Render a `.kicad_sch` to a themed identity-tagged SVG (lumo-schematic engine)"},
        {{"serve", "--help"}, "Optionally load a `.kicad_pcb` at startup"},
        {{"serve", "--help"}, "8784"},
        {{"serve", "--help"}, "127.0.0.1"},
        {{"kicad-service", "--help"}, "Serve the KiCad export service (POST /kicad/pcb/export/svg?layers=LAYER) with a local kicad-cli"},
        {{"kicad-service", "--help"}, "127.0.0.1"},
        {{"-V"}, "lumo-layout-viewer 0.1.0\n"},
        {{"--version"}, "lumo-layout-viewer 0.1.0\n"},
    };
    // The program's path goes first, as argument zero, then the case's own arguments. The failure
    // labels read the first of those, so a case here needs at least one.
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = run_program(args);
        EXPECT_EQ(run.exit_code, 0) << c.args[0];
        EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.args[0] << "\n" << run.out;
        EXPECT_EQ(run.err, "") << c.args[0];
    }
}

// Each case is wrong in its arguments alone: no command, an unknown one, a required option left
// out, an unknown option, a port that is out of range or no number. The board exists, so exit code
// 2 cannot be confused with the 1 of an unreadable file.
TEST(CommandLine, ArgumentErrorsExitTwoWithUsageOnStandardError) {
    TempDir dir;
    const std::string board = dir.file("b.kicad_pcb", "(kicad_pcb)");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"render", "--file", board},
        {"render", "--out", "x.svg"},
        {"render", "--file", board, "--out", "x.svg", "--bogus"},
        {"render", "-f", board, "--out", "x.svg"},
        {"embed"},
        {"serve", "--port", "65536"},
        {"serve", "--port", "-1"},
        {"serve", "--port", "http"},
        {"kicad-service", "--port", "65536"},
        {"kicad-service", "--bind"},
        {"help", "nosuch"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.begin(), c.end());
        const auto run = run_program(args);
        // The first case has no arguments at all, so the label must not index into it. A single
        // argument labels itself, and longer cases add their last argument, which tells most of
        // them apart.
        const std::string label = c.empty() ? "<none>" : c[0] + (c.size() > 1 ? " " + c.back() : "");
        EXPECT_EQ(run.exit_code, 2) << label;
        EXPECT_EQ(run.out, "") << label;
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << label << "\n" << run.err;
    }
    // The output name in the cases is relative, so it would land in the working directory of the
    // test run and not in the temporary folder. This looks for it there.
    EXPECT_FALSE(fs::exists("x.svg"));
}

// The expected error has two parts: the step that failed with its path, then, after a blank line,
// the system's own cause indented by four spaces. All commands that take an input file must word
// it alike, and serve must give up rather than start without its board.
TEST(CommandLine, MissingInputReportsReadWithSystemCause) {
    TempDir dir;
    const std::string missing = (dir.path / "none.kicad_pcb").string();
    const std::string out = (dir.path / "y.svg").string();
    const std::vector<std::vector<std::string>> cases = {
        {"render", "--file", missing, "--out", out, "--meta"},
        {"embed", "--file", missing},
        {"render-sch", "--file", missing, "--out", out},
        {"serve", "--file", missing, "--port", "0"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.begin(), c.end());
        const auto run = run_program(args);
        EXPECT_EQ(run.exit_code, 1) << c[0];
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "Error: read " + missing + "\n\nCaused by:\n    No such file or directory\n") << c[0];
    }
    // The outputs named in the cases lie in this folder, and so would the default output of embed,
    // beside its input. An empty folder therefore shows that no command created a file before its
    // read failed.
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(CommandLine, NonUtf8InputFailsAtTheReadStep) {
    TempDir dir;
    // The byte 0xE9 is an é in Latin-1 but cannot stand before a quote in UTF-8. Its offset counts
    // from zero: 11 bytes of "(kicad_pcb ", 9 of "(gr_text ", the quote at 20, "caf" at 21 to 23,
    // and so the bad byte at 24.
    const std::string board = dir.file("latin1.kicad_pcb", "(kicad_pcb (gr_text \"caf\xe9\"))");
    const auto run = run_program({kBinary, "render", "--file", board, "--out", (dir.path / "o.svg").string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "Error: read " + board +
                           "\n\nCaused by:\n    file is not valid UTF-8 (invalid byte at offset 24)\n");
    EXPECT_FALSE(fs::exists(dir.path / "o.svg"));
}

TEST(CommandLine, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string board_text = "(kicad_pcb (version 20240108))";
    const std::string sheet_text = "(kicad_sch (version 20231120))";
    const std::string board = dir.file("b.kicad_pcb", board_text);
    // This input bears the name that the metadata of m.svg gets, and the sheet below bears the
    // name of the page written beside s.svg. In these cases the clash is with an output the
    // command derives, not with the one given in --out.
    const std::string meta_named = dir.file("m.meta.json", board_text);
    const std::string sheet = dir.file("s.embed.html", sheet_text);
    // The link has another name than the board but leads to the same file, so comparing the paths
    // as text would not notice the clash.
    fs::create_symlink(board, dir.path / "link.svg");
    const std::string link = (dir.path / "link.svg").string();
    // The refused path is the output as it was named, so for the link it differs from the input
    // path that the cause gives.
    const struct {
        std::vector<std::string> args;
        std::string input, refused, content;
    } cases[] = {
        {{"render", "--file", board, "--out", board}, board, board, board_text},
        {{"render", "--file", board, "--out", link}, board, link, board_text},  // through a link
        {{"render", "--file", meta_named, "--out", (dir.path / "m.svg").string(), "--meta"}, meta_named, meta_named,
         board_text},
        {{"embed", "--file", board, "--out", link}, board, link, board_text},
        {{"render-sch", "--file", sheet, "--out", (dir.path / "s.svg").string()}, sheet, sheet, sheet_text},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = run_program(args);
        EXPECT_EQ(run.exit_code, 1) << c.args[0];
        EXPECT_EQ(run.err, "Error: write " + c.refused + "\n\nCaused by:\n    it is the input file " + c.input + "\n")
            << c.args[0];
        // The input is read back after each run, because an output opened for writing before the
        // check would already have emptied it.
        std::ifstream in(c.input);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), c.content);
    }
    // These two drawings clash with nothing themselves; only the file that goes with each does.
    // That they are absent shows that all outputs are checked before the first one is written.
    EXPECT_FALSE(fs::exists(dir.path / "m.svg"));  // nothing written
    EXPECT_FALSE(fs::exists(dir.path / "s.svg"));
}

TEST(CommandLine, FilesThatAreNotKiCadBoardsFailAtTheReadStep) {
    TempDir dir;
    // The NUL case is built with a count, since a string made from a literal would end at its
    // first NUL. Such a file must be reported like an empty one. A schematic gets a cause of its
    // own that names the command to use instead.
    const struct {
        std::string content;
        const char* cause;
    } cases[] = {
        {"(kicad_sch (version 20231120))", "not a KiCad board: it is a KiCad schematic (draw it with render-sch)"},
        {"", "not a KiCad board: the file is empty or white space only"},
        {std::string(64, '\0'), "not a KiCad board: the file is empty or white space only"},
        {"(footprint \"R_0603\" (layer \"F.Cu\"))", "not a KiCad board: the file does not start with \"(kicad_pcb\""},
    };
    for (const auto& c : cases) {
        // The same path is rewritten for each case, so the message differs only in its cause.
        const std::string board = dir.file("old.kicad_pcb", c.content);
        for (const char* command : {"render", "embed"}) {
            const auto run =
                run_program({kBinary, command, "--file", board, "--out", (dir.path / "o.out").string()});
            EXPECT_EQ(run.exit_code, 1) << command;
            EXPECT_EQ(run.err, "Error: read " + board + "\n\nCaused by:\n    " + c.cause + "\n") << command;
            EXPECT_FALSE(fs::exists(dir.path / "o.out")) << command;
        }
    }
}

// Renders go to a closed loopback port for the export service, so they are
// self-rendered at once.
struct NoService : lumo::testing::ServiceAt {
    NoService() : ServiceAt(lumo::testing::kNoService) {}
};

// Gives the last count lines of a text that ends with a line break, so that a test need not care
// what was printed before them. It steps back over count + 1 line breaks, the first being the
// final one. For "a\nb\n" and a count of 1 it finds the breaks at 3 and then 1, and returns "b\n"
// from position 2. With fewer lines than asked for, the whole text comes back.
std::string last_lines(const std::string& err, int count) {
    std::size_t at = err.size();
    for (int i = 0; i <= count && at != std::string::npos && at > 0; ++i) at = err.rfind('\n', at - 1);
    return at == std::string::npos ? err : err.substr(at + 1);
}

TEST(CommandLineRender, WritesTheDrawingAndOptionallyItsMetadata) {
    NoService no_service;
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    const std::string svg = (dir.path / "y.svg").string();
    const std::string summary = "[lumo-layout-viewer] " + board + " \u2192 " + svg +
                                " (5 nets, 6 comps, 8 tracks, 3 vias, 11 pads, 40.0\u00d722.0mm)\n";

    // Without --meta there must be one closing line and no metadata file. The second run, over the
    // same output, then shows that the option adds the file and its line and leaves the summary
    // unchanged.
    auto run = run_program({kBinary, "render", "--file", board, "--out", svg});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(last_lines(run.err, 1), summary);
    EXPECT_TRUE(fs::exists(svg));
    EXPECT_FALSE(fs::exists(dir.path / "y.meta.json"));
    EXPECT_EQ(run.out, "");

    run = run_program({kBinary, "render", "--file", board, "--out", svg, "--meta"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(last_lines(run.err, 2), summary + "[lumo-layout-viewer] meta \u2192 " + (dir.path / "y.meta.json").string() + "\n");
    std::ifstream meta(dir.path / "y.meta.json");
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(meta)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can only match at the very start, so this checks how the
    // text begins without scanning the rest.
    EXPECT_EQ(text.rfind("{\n  \"width_mm\": 40.0,\n", 0), 0u);
    EXPECT_EQ(text.back(), '}');  // no final line break

    // With an extension, y.svg gives y.meta.json: the extension is replaced. This name has none,
    // so .meta.json is added to it whole.
    const std::string bare = (dir.path / "plain").string();
    run = run_program({kBinary, "render", "--file", board, "--out", bare, "--meta"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_TRUE(fs::exists(bare));
    EXPECT_TRUE(fs::exists(dir.path / "plain.meta.json"));
}

TEST(CommandLineRender, WriteFailures) {
    NoService no_service;
    TempDir dir;
    const std::string board = dir.file("b.kicad_pcb", "(kicad_pcb)");
    // The parent folder does not exist, and the program must report that rather than create it.
    // The error is four lines long, counting the blank one, hence the 4 below.
    const std::string out = (dir.path / "missing" / "y.svg").string();
    auto run = run_program({kBinary, "render", "--file", board, "--out", out});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(last_lines(run.err, 4), "Error: write " + out + "\n\nCaused by:\n    No such file or directory\n");
}

// The output is opened as it is, and what is read back from it is the whole
// drawing or page; it stays the FIFO or device it was.
TEST(CommandLine, FifosAndDevicesAreWrittenToAndNeverReplaced) {
    NoService no_service;
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    const std::string sheet = dir.file("s.kicad_sch", "(kicad_sch (wire (pts (xy 10 10) (xy 20 10))))");
    // Makes a FIFO in the temporary folder and returns its path. The failed check does not stop
    // the test, it only names the FIFO that could not be made.
    const auto fifo = [&](const std::string& name) {
        const std::string path = (dir.path / name).string();
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << name;
        return path;
    };
    const std::string drawing = fifo("d.svg"), meta = fifo("d.meta.json"), page = fifo("p.html");
    const std::string sch = fifo("s.svg"), sch_page = fifo("s.embed.html");
    // The embed case writes through this link, while the test reads from the FIFO it points to.
    fs::create_symlink(page, dir.path / "page-link.html");
    // The lists fifos and ends run in parallel: entry i of one belongs to entry i of the other, so
    // they need the same length.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> fifos;  // in the order they are written
        std::vector<std::pair<std::string, std::string>> ends;  // how each starts and ends
    } cases[] = {
        {{"render", "--file", board, "--out", drawing, "--meta"}, {drawing, meta}, {{"<svg", "</svg>"}, {"{\n", "}"}}},
        {{"embed", "--file", board, "--out", (dir.path / "page-link.html").string()}, {page}, {{"<!DOCTYPE html>", "</html>\n"}}},
        {{"render-sch", "--file", sheet, "--out", sch}, {sch, sch_page}, {{"<svg", "</svg>"}, {"<!DOCTYPE html>", "</html>\n"}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The program has to run beside the test here: opening a FIFO for writing waits until
        // somebody opens it for reading, so waiting for the program to end before reading would
        // block both.
        Child program = start_child({.arguments = args});
        // The FIFOs must be read in the order the program writes them. Reading the metadata first
        // would leave cat waiting on one FIFO and the program on the other. cat ends when the
        // writer closes its end, so what it collected is all that was written.
        for (std::size_t i = 0; i < c.fifos.size(); ++i) {
            const ProgramRun read = run_program({"cat", c.fifos[i]}, 20);
            // The output can be a whole page, so a failure shows only its first and last 80 bytes.
            // The minimum keeps the start position from going below zero when the output is
            // shorter than that.
            EXPECT_TRUE(read.out.starts_with(c.ends[i].first) && read.out.ends_with(c.ends[i].second))
                << c.fifos[i] << ": " << read.out.substr(0, 80) << " ... " << read.out.substr(read.out.size() - std::min<std::size_t>(read.out.size(), 80));
        }
        const ChildResult run = finish_child(program, std::chrono::steady_clock::now() + std::chrono::seconds(20));
        EXPECT_EQ(run.code, 0) << c.args[0] << run.err;
        for (const std::string& path : c.fifos) EXPECT_TRUE(fs::is_fifo(path)) << path;
    }
    // A program that renamed a finished file over its output would have turned the link itself
    // into a plain file.
    EXPECT_TRUE(fs::is_symlink(dir.path / "page-link.html"));
    // a character device: the system's null device made again here, when this may make one
    const std::string null = (dir.path / "null").string();
    // Making a device needs a privilege that an ordinary user lacks, so a failing mknod leaves
    // this part out instead of failing the test.
    if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const auto run = run_program({kBinary, "render", "--file", board, "--out", null});
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_TRUE(fs::is_character_file(null));
    }
    // No temporary file may stay beside a FIFO, a link or a device either.
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

// A folder, a socket or a block device as an output is refused before the
// input is read: the input here is a FIFO nobody writes to, which would hold
// the run for ever.
TEST(CommandLine, AnOutputThatCannotBeOneIsRefusedBeforeTheInputIsRead) {
    TempDir dir;
    const std::string input = (dir.path / "in.kicad_pcb").string();
    ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
    const std::string folder = (dir.path / "folder").string();
    fs::create_directory(folder);
    // These two folders occupy names the commands derive, from z.svg with --meta and from s.svg.
    // The outputs given in --out are fine in those cases, so the refusal has to come from checking
    // the derived names as well.
    fs::create_directory(dir.path / "z.meta.json");
    fs::create_directory(dir.path / "s.embed.html");
    const std::string socket_path = (dir.path / "socket.svg").string();
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    // Binding is what creates the socket's entry in the file system. Nobody needs to listen on it,
    // since only the kind of the file matters here.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string dir_error = "Is a directory", kind_error = "not a regular file, a FIFO or a character device";
    const struct {
        std::vector<std::string> args;
        std::string refused, cause;
    } cases[] = {
        {{"render", "--file", input, "--out", folder}, folder, dir_error},
        {{"render", "--file", input, "--out", (dir.path / "z.svg").string(), "--meta"},
         (dir.path / "z.meta.json").string(), dir_error},
        {{"render", "--file", input, "--out", socket_path}, socket_path, kind_error},
        {{"embed", "--file", input, "--out", folder}, folder, dir_error},
        {{"render-sch", "--file", input, "--out", (dir.path / "s.svg").string()}, (dir.path / "s.embed.html").string(),
         dir_error},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = run_program(args, 10);
        EXPECT_EQ(run.exit_code, 1) << c.refused;
        EXPECT_EQ(run.err, "Error: write " + c.refused + "\n\nCaused by:\n    " + c.cause + "\n") << c.refused;
    }
    ::close(sock);
    // The drawing on its own could have been written, but a refused companion stops the run before
    // any output is begun.
    EXPECT_FALSE(fs::exists(dir.path / "z.svg"));
    EXPECT_FALSE(fs::exists(dir.path / "s.svg"));
}

// What a write killed on its way left beside its output goes with the next
// write to that output; a file another writer is still writing, and files
// of other names, stay.
TEST(CommandLine, TheNextWriteRemovesWhatAKilledWriteLeftBehind) {
    NoService no_service;
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    const std::string out = dir.file("o.svg", "old drawing");
    // a process that has ended, so that its id names nobody
    Child gone = start_child({.arguments = {"true"}});
    const pid_t dead = gone.pid;
    finish_child(gone, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    // A temporary file is named with a dot, the output's name, the writer's process id, a number
    // and .tmp. This one has all of that for o.svg and a writer that has ended, so it must go. The
    // next two differ from it in one point each, the suffix and the output's name, and must stay.
    const std::string left = dir.file(".o.svg." + std::to_string(dead) + "-0.tmp", "<svg>half");
    const std::string other = dir.file(".o.svg." + std::to_string(dead) + "-0.bak", "kept");
    const std::string elsewhere = dir.file(".p.svg." + std::to_string(dead) + "-0.tmp", "another output's");
    // one being written: its writer (this process) lives and holds it locked
    const std::string writing = dir.file(".o.svg." + std::to_string(::getpid()) + "-7.tmp", "<svg>");
    // A read-only descriptor is enough for flock. The lock lasts only while the file stays open,
    // so the descriptor must not be closed until the run has ended. This file has both signs of
    // life, a living process id and a lock, so the test does not tell which of them spares it.
    const int held = ::open(writing.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const auto run = run_program({kBinary, "render", "--file", board, "--out", out});
    ::close(held);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_FALSE(fs::exists(left));
    for (const std::string& kept : {other, elsewhere, writing}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

// With no --out the page goes into the board's own folder, with .kicad_pcb replaced by
// .pcbview.html. The board lies one folder down, so that a page put elsewhere would be missed.
TEST(CommandLineEmbed, DefaultOutputBesideTheBoard) {
    NoService no_service;
    TempDir dir;
    fs::create_directory(dir.path / "boards");
    std::filesystem::copy_file(std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb", dir.path / "boards" / "amp.kicad_pcb");
    const std::string board = (dir.path / "boards" / "amp.kicad_pcb").string();
    const auto run = run_program({kBinary, "embed", "--file", board});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string page = (dir.path / "boards" / "amp.pcbview.html").string();
    EXPECT_EQ(last_lines(run.err, 1), "[lumo-layout-viewer] embed \u2192 " + page + " (6 comps, 5 nets)\n");
    EXPECT_TRUE(fs::exists(page));
}

TEST(CommandLineEmbed, BoardAndSchematicOnOnePage) {
    NoService no_service;
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    const std::string sch = std::string(LUMO_SOURCE_DIR) + "/tests/fixtures/hierarchy/root.kicad_sch";
    const std::string page = (dir.path / "pair.html").string();
    const auto run = run_program({kBinary, "embed", "--file", board, "--sch", sch, "--out", page});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.err.ends_with("[lumo-schematic] " + sch + ": 3 sheets, 5 comps, 5 nets\n")) << run.err;
    const auto html = read_utf8_file(page);
    ASSERT_TRUE(html.ok());
    const std::string& text = html.value();
    const std::size_t board_at = text.find("{\"svg\":\"\\u003csvg");
    const std::size_t sch_at = text.find(",\"sch\":{\"svg\":\"\\u003csvg");
    ASSERT_NE(board_at, std::string::npos);
    ASSERT_NE(sch_at, std::string::npos);
    EXPECT_LT(board_at, sch_at);
    // The search starts at the schematic's part, so a net of that name in the board's data could
    // not satisfy it.
    EXPECT_NE(text.find("\"name\":\"/beta/OUT\"", sch_at), std::string::npos);

    // a schematic that cannot be read fails the run at its read step, and nothing is written
    const auto missing = run_program({kBinary, "embed", "--file", board, "--sch", (dir.path / "no.kicad_sch").string(),
                                      "--out", (dir.path / "none.html").string()});
    // The board is good and only the schematic is missing. The run must still fail as a whole
    // instead of writing a page with the board alone.
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_TRUE(missing.err.starts_with("Error: read " + (dir.path / "no.kicad_sch").string())) << missing.err;
    EXPECT_FALSE(fs::exists(dir.path / "none.html"));
}

TEST(CommandLineRenderSch, DrawingMetadataAndPageInThatOrder) {
    TempDir dir;
    const std::string sheet = dir.file("s.kicad_sch", "(kicad_sch (wire (pts (xy 10 10) (xy 20 10))) (label \"A\" (at 10 10 0)))");
    const std::string svg = (dir.path / "s.svg").string();
    auto run = run_program({kBinary, "render-sch", "--file", sheet, "--out", svg});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The whole of standard error is compared here, so a further line for this plain sheet would
    // fail the test. The page's name comes from the drawing's: s.svg gives s.embed.html.
    EXPECT_EQ(run.err, "[lumo-schematic] " + sheet + " \u2192 " + svg + " (0 comps, 1 wires, 1 nets, 20\u00d710mm)\n"
                       "[lumo-schematic] embed \u2192 " + (dir.path / "s.embed.html").string() + "\n");
    EXPECT_TRUE(fs::exists(dir.path / "s.embed.html"));
    EXPECT_FALSE(fs::exists(dir.path / "s.meta.json"));

    run = run_program({kBinary, "render-sch", "--file", sheet, "--out", svg, "--meta"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2);  // no line for the metadata
    EXPECT_TRUE(fs::exists(dir.path / "s.meta.json"));

    // the metadata comes after the drawing and before the page: make it fail
    // with a device that is always full, made here (never the system's own:
    // a program that replaced outputs would replace it), behind a link
    fs::remove_all(dir.path / "s.embed.html");
    // The outputs of the earlier runs are removed so that the checks at the end see only what the
    // failing run wrote. The metadata's name also has to be free for the link.
    fs::remove(dir.path / "s.svg");
    fs::remove(dir.path / "s.meta.json");
    const std::string full = (dir.path / "full").string();
    // Skipping ends the test at this point, but the checks above have run by then and still count.
    if (mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "cannot make a device here";
    fs::create_symlink(full, dir.path / "s.meta.json");
    run = run_program({kBinary, "render-sch", "--file", sheet, "--out", svg, "--meta"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.err.ends_with("Error: No space left on device\n")) << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path / "s.meta.json"));
    // The drawing is there and the page is not, which places the metadata between them. It also
    // means that a drawing already written stays when a later output fails.
    EXPECT_TRUE(fs::exists(dir.path / "s.svg"));
    EXPECT_FALSE(fs::exists(dir.path / "s.embed.html"));
}

// A sub-sheet whose file is missing is a warning and not an error: the exit code stays 0 and both
// outputs are written under names taken from the sheet, top.svg and top.embed.html.
TEST(CommandLineRenderSch, DefaultOutputBesideTheSheetAndOneLinePerMissingSubSheet) {
    TempDir dir;
    const std::string sheet = dir.file(
        "top.kicad_sch",
        "(kicad_sch (wire (pts (xy 10 10) (xy 20 10))) (sheet (at 30 30) (size 10 10) "
        "(property \"Sheetname\" \"gone\") (property \"Sheetfile\" \"gone.kicad_sch\")))");
    const auto run = run_program({kBinary, "render-sch", "--file", sheet});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string svg = (dir.path / "top.svg").string();
    EXPECT_TRUE(run.err.starts_with("[lumo-schematic] warning: sub-sheet /gone/ (" + (dir.path / "gone.kicad_sch").string() +
                                    ") is drawn empty: No such file or directory\n[lumo-schematic] " + sheet + " \u2192 " + svg))
        << run.err;
    // Three lines: the warning for the one missing sub-sheet, the drawing and the page.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3);
    const auto drawing = read_utf8_file(svg);
    ASSERT_TRUE(drawing.ok());
    // The missing sub-sheet keeps its place in the drawing, marked with its path, though it has no
    // content to show.
    EXPECT_NE(drawing.value().find("data-sheet-path=\"/gone/\""), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path / "top.embed.html"));
}

TEST(CommandLineRenderSch, FilesThatAreNotKiCadSchematicsFailAtTheReadStep) {
    NoService no_service;
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    const struct {
        std::string content;
        const char* cause;
    } cases[] = {
        {"(kicad_pcb (version 20241229))", "not a KiCad schematic: it is a KiCad board (draw it with render)"},
        {"", "not a KiCad schematic: the file is empty or white space only"},
        {std::string(64, '\0'), "not a KiCad schematic: the file is empty or white space only"},
        {"(kicad_symbol_lib (version 20231120))", "not a KiCad schematic: the file does not start with \"(kicad_sch\""},
    };
    for (const auto& c : cases) {
        const std::string sheet = dir.file("odd.kicad_sch", c.content);
        const std::string out = (dir.path / "o.out").string();
        // Both commands that read a schematic must refuse it with the same words. In the embed
        // case the board is a good one, so the error has to name the sheet and not the board.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{kBinary, "render-sch", "--file", sheet, "--out", out},
              std::vector<std::string>{kBinary, "embed", "--file", board, "--sch", sheet, "--out", out}}) {
            const auto run = run_program(command);
            EXPECT_EQ(run.exit_code, 1) << command[1];
            EXPECT_EQ(run.err, "Error: read " + sheet + "\n\nCaused by:\n    " + c.cause + "\n") << command[1];
            EXPECT_FALSE(fs::exists(out)) << command[1];
        }
    }
    // a schematic cut short is drawn, with a warning
    const std::string cut = dir.file("cut.kicad_sch", "(kicad_sch (version 20231120)\n(wire (pts (xy 0 0) (xy 10 0)))\n(label \"A\" (at 0 0");
    // The label is the item cut off, and it starts on the third line of the text, which is the
    // line the warning must name. The wire before it is complete. Unlike a file of the wrong kind,
    // this still ends with exit code 0.
    const auto run = run_program({kBinary, "render-sch", "--file", cut, "--out", (dir.path / "cut.svg").string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(run.err.starts_with("[lumo-schematic] warning: " + cut +
                                    ": the schematic text ends inside the item at line 3: it is left out, with what follows\n"))
        << run.err;
}

// A folder can be opened for reading on Linux, and only the read fails, so the cause must still
// come out as the system words it.
TEST(CommandLine, DirectoryAsInputIsAReadError) {
    TempDir dir;
    const auto run = run_program({kBinary, "embed", "--file", dir.path.string()});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "Error: read " + dir.path.string() + "\n\nCaused by:\n    Is a directory\n");
}

// /dev/zero never ends, so a program that began to read it would not get to this error. /dev/null
// would read as an empty file and give the cause for those. The common message shows that the kind
// of file is looked at first.
TEST(CommandLine, ADeviceAsInputIsAReadErrorBeforeAnythingIsRead) {
    TempDir dir;
    const std::string out = (dir.path / "o.svg").string();
    const std::vector<std::vector<std::string>> cases = {
        {"render", "--file", "/dev/zero", "--out", out},
        {"embed", "--file", "/dev/zero", "--out", out},
        {"render-sch", "--file", "/dev/zero", "--out", out},
        {"serve", "--file", "/dev/zero", "--port", "0"},
        {"render", "--file", "/dev/null", "--out", out},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{kBinary};
        args.insert(args.end(), c.begin(), c.end());
        const auto run = run_program(args, 20);
        // The input path is the third entry of every case, after the command and --file; the
        // labels and the expected message rely on that order.
        EXPECT_EQ(run.exit_code, 1) << c[0] << " " << c[2];
        EXPECT_EQ(run.err, "Error: read " + c[2] + "\n\nCaused by:\n    not a regular file or a FIFO\n") << c[0];
    }
    EXPECT_TRUE(fs::is_empty(dir.path));
}

TEST(CommandLine, AFifoIsReadLikeAFile) {
    NoService no_service;
    TempDir dir;
    const std::string fifo = (dir.path / "board.kicad_pcb").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The shell opens the FIFO, not the test, because that open waits until the program starts
    // reading. The two paths are passed as parameters $0 and $1 instead of being pasted into the
    // script, so characters special to the shell do no harm in them.
    Child writer = start_child({.arguments = {"sh", "-c", "cat \"$0\" > \"$1\"",
                                              std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb", fifo}});
    const std::string out = (dir.path / "o.svg").string();
    const auto run = run_program({kBinary, "render", "--file", fifo, "--out", out});
    finish_child(writer, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(last_lines(run.err, 1).find("(5 nets, 6 comps,"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(out));
}

// A FIFO's size is known only once it has been read: reading stops past
// 256 MiB, as for a request body to the live server.
TEST(CommandLine, AFifoInputEndsAt256MiB) {
    TempDir dir;
    const std::string fifo = (dir.path / "board.kicad_pcb").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 256 MiB are 268,435,456 bytes, so 300,000,000 go well past the limit. The content is all
    // NULs, which in a small file counts as empty; the expected message is about the size, so the
    // limit must take effect before the content is judged.
    Child writer = start_child({.arguments = {"sh", "-c", "head -c 300000000 /dev/zero > \"$0\"", fifo}, .keep_err = false});
    const auto run = run_program({kBinary, "render", "--file", fifo, "--out", (dir.path / "o.svg").string()});
    // The deadline is already now: the program stops reading before the writer is through, so
    // there is no point in waiting for it, and its result is not looked at.
    finish_child(writer, std::chrono::steady_clock::now());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "Error: read " + fifo + "\n\nCaused by:\n    file is larger than 256 MiB\n");
    EXPECT_FALSE(fs::exists(dir.path / "o.svg"));
}

// Writes cut short by the file size limit (its signal ignored, so the write
// fails with "File too large"): each output is written whole or not at all.
TEST(CommandLine, AFailedWriteKeepsTheOldFileAndLeavesNoPart) {
    NoService no_service;
    TempDir dir;
    const std::string board = std::string(LUMO_SOURCE_DIR) + "/examples/demo.kicad_pcb";
    // The sheet is written by the test itself, outside the size limit set in the shell below. The
    // 300 wires are there to make its drawing larger than that limit.
    std::string wires;
    for (int i = 0; i < 300; ++i) wires += "(wire (pts (xy 10 " + std::to_string(i) + ") (xy 20 " + std::to_string(i) + ")))";
    const std::string sheet = dir.file("s.kicad_sch", "(kicad_sch " + wires + ")");
    const std::string out = dir.file("o.svg", "old drawing");
    const std::string page = dir.file("o.embed.html", "old page");
    const std::string too_large = "File too large\n";
    // The member failed is the output whose old content must survive, and error is how standard
    // error must end. For render-sch that is the bare cause, without the line that names the step
    // and the path.
    const struct {
        std::vector<std::string> args;
        std::string failed, error;
    } cases[] = {
        {{"render", "--file", board, "--out", out}, out, "Error: write " + out + "\n\nCaused by:\n    " + too_large},
        {{"embed", "--file", board, "--out", page}, page, "Error: write " + page + "\n\nCaused by:\n    " + too_large},
        {{"render-sch", "--file", sheet, "--out", out}, out, "Error: " + too_large},
    };
    for (const auto& c : cases) {
        // 16 blocks of 512 bytes: more than every input, less than every output
        std::vector<std::string> args{"sh", "-c", "trap '' XFSZ; ulimit -f 16; exec \"$@\"", "sh", kBinary};
        // After the script, sh takes the next word as $0, so the second "sh" only fills that place
        // and "$@" begins with the program's path. exec then replaces the shell with the program,
        // which inherits both the size limit and the ignored signal.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = run_program(args);
        EXPECT_EQ(run.exit_code, 1) << c.args[0];
        EXPECT_TRUE(run.err.ends_with(c.error)) << run.err;
        std::ifstream in(c.failed);
        const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Each case goes on with the files the one before left, which works only because a failed
        // write leaves them as they were.
        EXPECT_EQ(kept, c.failed == out ? "old drawing" : "old page") << c.args[0];
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path)) names.push_back(entry.path().filename().string());
        // A folder is listed in no particular order, so the names are sorted before comparing. The
        // exact list shows that no temporary part and no additional output is left.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"o.embed.html", "o.svg", "s.kicad_sch"})) << c.args[0];
    }
}

}  // namespace
}  // namespace lumo
