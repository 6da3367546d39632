#include "common/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>

extern char** environ;

namespace lumo {
namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    int read = -1, write = -1;
};

// Close-on-exec, so children started at the same time from other threads do
// not inherit (and hold open) each other's pipes.
Pipe make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    return {fds[0], fds[1]};
}

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

bool overridden(std::string_view inherited, const std::vector<std::string>& environment) {
    const std::string_view name = inherited.substr(0, inherited.find('=') + 1);  // "NAME="
    return std::any_of(environment.begin(), environment.end(),
                       [&](const std::string& entry) { return entry.starts_with(name); });
}

std::vector<std::string> child_environment(const ChildOptions& options) {
    std::vector<std::string> environment = options.environment;
    if (!options.inherit_environment) return environment;
    for (char** entry = environ; *entry; ++entry)
        if (!overridden(*entry, options.environment)) environment.emplace_back(*entry);
    return environment;
}

std::vector<char*> null_terminated(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The new process id, or -1 when the program could not be started.
pid_t spawn(std::vector<std::string> arguments, std::vector<std::string> environment, int out_fd, int err_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);  // its own group, killed as one
    posix_spawnattr_setpgroup(&attributes, 0);
    const auto argv = null_terminated(arguments);
    const auto envp = null_terminated(environment);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// How often a child that writes nothing is checked for its exit.
constexpr int kExitCheckMilliseconds = 10;
// How long output is still read after the child exited.
constexpr auto kReadAfterExit = std::chrono::milliseconds(100);

// The output pipes being read: a pipe's fd is -1 once it has ended.
struct Streams {
    pollfd fds[2];
    std::string* sinks[2];  // null: read and dropped
    std::size_t limit;      // of all the collected bytes
};

bool any_open(const Streams& streams) { return streams.fds[0].fd >= 0 || streams.fds[1].fd >= 0; }

std::size_t collected(const Streams& streams) {
    std::size_t size = 0;
    for (const std::string* sink : streams.sinks)
        if (sink) size += sink->size();
    return size;
}

// Appends what one read gives to `sink` (null: dropped); false at the end of the stream.
bool read_into(int fd, std::string* sink) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    if (sink) sink->append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Waits up to `wait_ms` for output, reads what came (both pipes, so that
// neither fills up) and marks ended pipes; false once the collected output
// passes the limit.
bool read_ready(Streams& streams, int wait_ms) {
    if (!any_open(streams)) {
        poll(nullptr, 0, wait_ms);
        return true;
    }
    const int ready = poll(streams.fds, 2, wait_ms);
    for (int i = 0; ready > 0 && i < 2; ++i) {
        pollfd& fd = streams.fds[i];
        if (fd.fd >= 0 && fd.revents != 0 && !read_into(fd.fd, streams.sinks[i])) fd.fd = -1;
    }
    return collected(streams) <= streams.limit;
}

// Rounded up, so that a wait never ends before the deadline it waits for.
int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Whether the child has ended, its status in `info`. The child is left
// unreaped, so its id, which names its process group, cannot pass to
// another process while the group is killed.
bool has_ended(pid_t pid, siginfo_t& info) {
    info.si_pid = 0;
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

enum class Stop { ended, deadline, too_much_output };

// Reads the output until the child ends, the deadline comes or the output
// passes its limit.
Stop watch(pid_t pid, Streams& streams, siginfo_t& info, Clock::time_point deadline) {
    while (!has_ended(pid, info)) {
        const int left = milliseconds_until(deadline);
        if (left <= 0) return Stop::deadline;
        if (!read_ready(streams, std::min(left, kExitCheckMilliseconds))) return Stop::too_much_output;
    }
    return Stop::ended;
}

// What is still in the pipes, or comes soon, after the child ended.
Stop read_rest(Streams& streams) {
    const auto until = Clock::now() + kReadAfterExit;
    for (int left = milliseconds_until(until); any_open(streams) && left > 0; left = milliseconds_until(until))
        if (!read_ready(streams, left)) return Stop::too_much_output;
    return Stop::ended;
}

void reap(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void set_end(ChildResult& result, Stop stop, const siginfo_t& info) {
    if (stop == Stop::ended) {
        result.end = info.si_code == CLD_EXITED ? ChildEnd::exited : ChildEnd::signalled;
        result.code = info.si_status;
        return;
    }
    result.end = stop == Stop::deadline ? ChildEnd::timed_out : ChildEnd::too_much_output;
    if (stop == Stop::too_much_output) {
        result.out = {};
        result.err = {};
    }
}

}  // namespace

Child start_child(const ChildOptions& options) {
    Child child{.keep_out = options.keep_out, .keep_err = options.keep_err, .output_limit = options.output_limit};
    if (options.arguments.empty()) return child;
    Pipe out = make_pipe(), err = make_pipe();
    if (out.read >= 0 && err.read >= 0)
        child.pid = spawn(options.arguments, child_environment(options), out.write, err.write);
    close_fd(out.write);
    close_fd(err.write);
    child.out_fd = out.read;
    child.err_fd = err.read;
    if (child.pid < 0) {
        close_fd(child.out_fd);
        close_fd(child.err_fd);
    }
    return child;
}

ChildResult finish_child(Child& child, std::chrono::steady_clock::time_point deadline) {
    ChildResult result;
    if (child.pid < 0) return result;
    Streams streams{{{child.out_fd, POLLIN, 0}, {child.err_fd, POLLIN, 0}},
                    {child.keep_out ? &result.out : nullptr, child.keep_err ? &result.err : nullptr},
                    child.output_limit};
    siginfo_t info{};
    Stop stop = watch(child.pid, streams, info, deadline);
    kill(-child.pid, SIGKILL);  // the whole group, or what the child left of it
    if (stop == Stop::ended) stop = read_rest(streams);
    close_fd(child.out_fd);
    close_fd(child.err_fd);
    reap(child.pid);
    set_end(result, stop, info);
    child.pid = -1;
    return result;
}

ChildResult run_child(const ChildOptions& options, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Child child = start_child(options);
    return finish_child(child, deadline);
}

}  // namespace lumo
