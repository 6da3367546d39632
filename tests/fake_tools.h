#pragma once
// Stand-ins for the wiki and parts-search tools: shell scripts in a temporary
// folder put first on PATH. Each appends its arguments (one per line, then a
// "--" line) to calls.log and prints the file <tool>.out, exiting with the
// status in <tool>.status (0 when absent). A <tool>.sleep file makes it sleep
// that many seconds first. A test may replace a tool's script altogether.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lumo::testing {

class FakeTools {
public:
    FakeTools() : dir_(std::filesystem::temp_directory_path() / ("lumo-tools-" + std::to_string(::getpid()) + "-" +
                                                                 std::to_string(counter()++))) {
        std::filesystem::create_directories(dir_);
        for (const char* tool : {"lumo-wiki", "lumo-parts-search"}) write_script(tool);
    }
    ~FakeTools() { std::filesystem::remove_all(dir_); }

    std::string dir() const { return dir_.string(); }
    std::string path_with_tools() const { return dir() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""); }

    void answer(const std::string& tool, const std::string& output, int status = 0) {
        std::ofstream(dir_ / (tool + ".out")) << output;
        std::ofstream(dir_ / (tool + ".status")) << status;
    }
    void sleep_first(const std::string& tool, int seconds) { std::ofstream(dir_ / (tool + ".sleep")) << seconds; }
    void remove(const std::string& tool) { std::filesystem::remove(dir_ / tool); }
    // Makes `tool` run the shell text `body` instead, with $d naming the folder.
    void replace(const std::string& tool, const std::string& body) {
        const auto path = dir_ / tool;
        std::ofstream(path) << "#!/bin/sh\nd=\"" << dir() << "\"\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::string calls() const {
        std::ifstream in(dir_ / "calls.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::size_t call_count(const std::string& tool) const {
        const std::string log = calls();
        std::size_t n = 0;
        for (std::size_t at = log.find(tool + "\n"); at != std::string::npos; at = log.find(tool + "\n", at + 1)) ++n;
        return n;
    }

private:
    std::filesystem::path dir_;

    static int& counter() {
        static int n = 0;
        return n;
    }

    void write_script(const std::string& tool) {
        replace(tool, "{ echo " + tool + "; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> \"$d/calls.log\"\n"
                      "[ -f \"$d/" + tool + ".sleep\" ] && sleep \"$(cat \"$d/" + tool + ".sleep\")\"\n"
                      "[ -f \"$d/" + tool + ".out\" ] && cat \"$d/" + tool + ".out\"\n"
                      "exit \"$(cat \"$d/" + tool + ".status\" 2>/dev/null || echo 0)\"");
    }
};

}  // namespace lumo::testing
