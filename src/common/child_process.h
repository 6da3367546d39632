#pragma once
// Child processes started from an argument list, never through a shell: empty
// standard input, their own process group, both output streams read through
// pipes, and a deadline past which the whole group is killed, so nothing the
// child started outlives a stuck run. When the child exits, what it left
// running in its group is killed too, and its output is read for a moment
// longer only: a process that inherited the pipes cannot hold the run open.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace lumo {

// The most output an outside tool may give before it is stopped.
inline constexpr std::size_t kToolOutputLimit = std::size_t{16} << 20;

struct ChildOptions {
    std::vector<std::string> arguments = {};    // the first names the program, looked up on the caller's PATH
    std::vector<std::string> environment = {};  // "NAME=value"; each wins over an inherited one of the same name
    bool inherit_environment = true;            // false: the child sees `environment` alone
    bool keep_out = true;                       // standard output collected, or read and dropped
    bool keep_err = true;                       // the same for standard error
    std::size_t output_limit = SIZE_MAX;        // collected bytes past which the group is killed
};

// too_much_output: the collected output passed the limit; the group was killed
// and the result carries no output.
enum class ChildEnd { exited, signalled, timed_out, too_much_output, not_started };

struct ChildResult {
    ChildEnd end = ChildEnd::not_started;
    int code = -1;    // the exit status when exited, the signal number when signalled
    std::string out;  // what was collected (and not read by the caller from the pipe itself)
    std::string err;
};

// A running child: its process (and process group) id, and the read ends of
// its output pipes, which the caller may read before finishing it. The pid is
// -1 when it did not start or has been finished.
struct Child {
    pid_t pid = -1;
    int out_fd = -1;
    int err_fd = -1;
    bool keep_out = true;
    bool keep_err = true;
    std::size_t output_limit = SIZE_MAX;
};

// Starts the child and returns at once.
Child start_child(const ChildOptions& options);

// Reads both pipes until the child exits, kills what is left of its process
// group, reads what is still coming for at most 100 ms, and reaps the child.
// Past `deadline` the group is killed with SIGKILL and the child reaped; the
// result is then timed_out. Closes the pipes and marks `child` finished.
ChildResult finish_child(Child& child, std::chrono::steady_clock::time_point deadline);

// start_child, then finish_child with a deadline `timeout` from now.
ChildResult run_child(const ChildOptions& options, std::chrono::milliseconds timeout);

}  // namespace lumo
