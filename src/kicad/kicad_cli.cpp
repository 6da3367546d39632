/*
 * Finds a local kicad-cli and runs it as a child process to plot board layers. find_kicad_cli
 * resolves the path and accepts the tool on its version answer; the KicadCli it returns is what
 * plot_layers needs. plot_layers hands the board over as a file, since the tool is given paths,
 * and reads the plots back into strings before the temporary folder goes.
 */
#include "kicad/kicad_cli.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/child_process.h"
#include "common/file_io.h"
#include "common/temp_folder.h"
#include "kicad/plot_file_names.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

// A folder can carry the execute bit too, hence the regular-file test. The error_code keeps a
// missing or unreadable path from throwing.
bool executable_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec) && access(path.c_str(), X_OK) == 0;
}

// `name` itself when it holds a slash, else the first executable of that name
// in the colon-separated folders of `search_path`; empty when there is none.
std::string locate(const std::string& name, const std::string& search_path) {
    if (name.find('/') != std::string::npos) return executable_file(name) ? name : "";
    std::stringstream folders(search_path);
    for (std::string folder; std::getline(folders, folder, ':');) {
        // An empty entry, as in the middle of "/usr/bin::/opt/bin", means the current folder.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / name;
        if (executable_file(candidate)) return candidate.string();
    }
    return "";
}

// The first line without surrounding white space.
std::string first_line(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    const std::size_t end = text.find_first_of("\r\n", start);
    // "\n9.0.8\r\n" has start 1 and end 6, which gives "9.0.8".
    return text.substr(start, end == std::string::npos ? end : end - start);
}

// Every non-blank line, trimmed, joined with "; " and cut at 1000 bytes.
std::string one_line(const std::string& text) {
    std::string joined_lines;
    std::stringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // first_line also drops the \r of a CRLF line, so "a\r\n\r\nb" becomes "a; b".
        const std::string trimmed = first_line(line);
        if (!trimmed.empty()) joined_lines += (joined_lines.empty() ? "" : "; ") + trimmed;
    }
    return joined_lines.substr(0, 1000);
}

// Reads the leading digits only: "9.0.8" gives 9, and text without a leading digit gives 0, which
// find_kicad_cli turns down. Stopping above 1000 keeps a long digit run from overflowing int.
int major_version(const std::string& version) {
    int major = 0;
    for (char c : version) {
        if (c < '0' || c > '9') break;
        major = major * 10 + (c - '0');
        if (major > 1000) break;
    }
    return major;
}

// The names F.Cu and B.Cu become "F.Cu,B.Cu", the form passed after --layers.
std::string joined(const std::vector<std::string_view>& layers) {
    std::string list;
    for (std::string_view layer : layers) list += (list.empty() ? "" : ",") + std::string(layer);
    return list;
}

// An empty file gives an empty string; nullopt means the file could not be opened.
std::optional<std::string> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The message of a run that did not plot: kicad-cli's own words when it gave any.
Error failed_run(const ChildResult& run, const KicadCli& cli) {
    switch (run.end) {
        case ChildEnd::timed_out:
            return Error{"kicad-cli took longer than " + std::to_string(cli.timeout.count()) + " s and was stopped",
                         {}};
        case ChildEnd::not_started: return Error{"kicad-cli could not be started", {}};
        case ChildEnd::too_much_output:
            return Error{"kicad-cli wrote more than " + std::to_string(kToolOutputLimit >> 20) + " MiB of messages and was stopped",
                         {}};
        case ChildEnd::signalled:
            return Error{"kicad-cli was stopped by signal " + std::to_string(run.code), {}};
        // Only a normal exit goes on below, where its exit code and messages make up the error.
        case ChildEnd::exited: break;
    }
    const std::string said = one_line(run.err);
    Error error{"kicad-cli could not plot the board (exit " + std::to_string(run.code) + ")", {}};
    // Kept as a cause apart from the message; the export service's message_of joins the two with
    // ": ".
    if (!said.empty()) error.causes.push_back(said);
    return error;
}

}  // namespace

std::string locate_kicad_cli(const Settings& settings) {
    return locate(settings.kicad_cli.empty() ? "kicad-cli" : settings.kicad_cli, settings.search_path);
}

std::optional<KicadCli> find_kicad_cli(const Settings& settings) {
    const std::string program = locate_kicad_cli(settings);
    if (program.empty()) return std::nullopt;
    // The 20 s here limit only the version question; plotting uses the time-out from the settings.
    const ChildResult run = run_child({.arguments = {program, "version"}}, std::chrono::seconds(20));
    const std::string version = first_line(run.out);
    if (run.end != ChildEnd::exited || run.code != 0 || major_version(version) < 7) return std::nullopt;
    return KicadCli{program, version, std::chrono::seconds(settings.kicad_cli_timeout_seconds)};
}

Result<std::map<std::string, std::string>> plot_layers(const KicadCli& cli, std::string_view board_text,
                                                        const std::vector<std::string_view>& layers) {
    auto folder = make_temp_folder("lumo-kicad-");
    if (!folder.ok()) return folder.error();
    // The stem "board" has to match the one given to plot_file_name below: without a shown name of
    // its own in the layer table, F.Cu is looked for as "board-F_Cu.svg".
    const fs::path board = folder.value()->path / "board.kicad_pcb";
    const fs::path plots = folder.value()->path / "plots";
    if (auto failed = write_file(board.string(), board_text)) return with_context(*failed, "write the board for kicad-cli");
    const ChildResult run = run_child(
        {.arguments = {cli.program, "pcb", "export", "svg", "--mode-multi", "--layers", joined(layers),
                       "--exclude-drawing-sheet", "--page-size-mode", "0", "--drill-shape-opt", "0", "--output",
                       plots.string(), board.string()},
         .keep_out = false,
         .output_limit = kToolOutputLimit},
        cli.timeout);
    if (run.end != ChildEnd::exited || run.code != 0) return failed_run(run, cli);
    std::map<std::string, std::string> files;
    for (std::string_view layer : layers)
        if (auto svg = read_whole(plots / plot_file_name(board_text, "board", layer)))
            files.emplace(std::string(layer), std::move(*svg));
    if (files.empty()) return Error{"kicad-cli wrote no plot", {}};
    return files;
}

}  // namespace lumo
