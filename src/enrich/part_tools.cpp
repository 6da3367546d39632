#include "enrich/part_tools.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "enrich/process_table.h"

namespace lumo {
namespace {

struct PartTools {
    std::mutex lock;
    std::set<pid_t> running;
    bool ended = false;
};

// Never destroyed: workers may still finish their runs while the process ends.
PartTools& part_tools() {
    static PartTools& tools = *new PartTools;
    return tools;
}

void kill_with_group(const ProcessEntry& entry) {
    if (entry.group == entry.pid) ::kill(-entry.pid, SIGKILL);
    ::kill(entry.pid, SIGKILL);
}

// A child of this process that no one here started: this process was its
// nearest ancestor alive when its parent ended. A child started here leads
// a process group of its own in this process's session (see start_child);
// one left behind is in another's group, or in a session of its own.
bool left_behind(const ProcessEntry& child, const std::set<pid_t>& running) {
    static const pid_t session = ::getsid(0);
    return !running.contains(child.pid) && (child.group != child.pid || child.session != session);
}

// Kills and reaps what part tools left behind, until none is left (killing
// one may leave its own children behind in turn). Called with the lock held.
void end_left_behind(const std::set<pid_t>& running) {
    for (int round = 0; round < 16; ++round) {
        bool found = false;
        const std::vector<ProcessEntry> table = read_process_table();
        for (const ProcessEntry& child : table) {
            if (child.parent != ::getpid() || !left_behind(child, running)) continue;
            found = true;
            if (!child.ended) kill_with_group(child);
            while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (!found) return;
    }
}

}  // namespace

void adopt_part_tool_orphans() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }

ChildResult run_part_tool(const ChildOptions& options, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    PartTools& tools = part_tools();
    Child child;
    {
        std::lock_guard guard(tools.lock);
        if (tools.ended) return {};
        child = start_child(options);
        if (child.pid > 0) tools.running.insert(child.pid);
    }
    const pid_t pid = child.pid;
    ChildResult result = finish_child(child, deadline);
    std::lock_guard guard(tools.lock);
    tools.running.erase(pid);
    end_left_behind(tools.running);
    return result;
}

void end_part_tools() {
    PartTools& tools = part_tools();
    std::lock_guard guard(tools.lock);
    tools.ended = true;
    for (int round = 0; round < 16; ++round) {
        const std::vector<ProcessEntry> table = read_process_table();
        bool found = false;
        for (const ProcessEntry& entry : table) {
            if (!tools.running.contains(entry.pid) || entry.parent != ::getpid()) continue;
            ::kill(-entry.pid, SIGKILL);  // first the group, which then starts nothing more
            for (const ProcessEntry* below : descendants_of(table, entry.pid))
                if (!below->ended) kill_with_group(*below), found = true;
        }
        if (!found) break;
    }
    end_left_behind(tools.running);
}

}  // namespace lumo
