#pragma once
// Runs the built program (or any command) with empty standard input and
// captures both output streams and the exit status, with a time limit.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "common/child_process.h"

namespace lumo::testing {

struct ProgramRun {
    int exit_code = -1;  // -1 when killed or not started
    std::string out;
    std::string err;
};

inline ProgramRun run_program(const std::vector<std::string>& args, int timeout_seconds = 60) {
    ChildResult run = run_child({.arguments = args}, std::chrono::seconds(timeout_seconds));
    return {run.end == ChildEnd::exited ? run.code : -1, std::move(run.out), std::move(run.err)};
}

}  // namespace lumo::testing
