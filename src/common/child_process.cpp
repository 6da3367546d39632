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

// Appends what one read gives to `sink` (null: dropped); false at the end of the stream.
bool read_into(int fd, std::string* sink) {
    char buffer[65536];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    if (sink) sink->append(buffer, static_cast<std::size_t>(n));
    return true;
}

int milliseconds_until(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Reads both pipes, both at once so that neither fills up, until they close;
// false when the deadline comes first.
bool drain(const Child& child, ChildResult& result, Clock::time_point deadline) {
    pollfd fds[2] = {{child.out_fd, POLLIN, 0}, {child.err_fd, POLLIN, 0}};
    std::string* sinks[2] = {child.keep_out ? &result.out : nullptr, child.keep_err ? &result.err : nullptr};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const int left = milliseconds_until(deadline);
        if (left <= 0) return false;
        const int ready = poll(fds, 2, left);
        if (ready < 0 && errno != EINTR) return false;
        for (int i = 0; ready > 0 && i < 2; ++i)
            if (fds[i].fd >= 0 && fds[i].revents != 0 && !read_into(fds[i].fd, sinks[i])) fds[i].fd = -1;
    }
    return true;
}

// The output has closed, so the exit is near: checks for it every few
// milliseconds until the deadline.
bool wait_for_exit(pid_t pid, int& status, Clock::time_point deadline) {
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (Clock::now() >= deadline) return false;
        poll(nullptr, 0, 5);
    }
    return true;
}

// Kills the whole group, then reaps the child. Unreaped until then, the
// child keeps its id, so the group id cannot have passed to another process.
void kill_group(pid_t pid) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

Child start_child(const ChildOptions& options) {
    Child child{.keep_out = options.keep_out, .keep_err = options.keep_err};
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
    const bool drained = drain(child, result, deadline);
    close_fd(child.out_fd);
    close_fd(child.err_fd);
    int status = 0;
    if (drained && wait_for_exit(child.pid, status, deadline)) {
        result.end = WIFEXITED(status) ? ChildEnd::exited : ChildEnd::signalled;
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    } else {
        kill_group(child.pid);
        result.end = ChildEnd::timed_out;
    }
    child.pid = -1;
    return result;
}

ChildResult run_child(const ChildOptions& options, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Child child = start_child(options);
    return finish_child(child, deadline);
}

}  // namespace lumo
