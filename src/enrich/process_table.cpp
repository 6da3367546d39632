#include "enrich/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace lumo {
namespace {

// "pid (name) state parent group session ...": the name may hold spaces and
// parentheses, so the fields are read after its last ")".
// A process may end while it is read: any failure means it is not there.
bool read_entry(pid_t pid, ProcessEntry& entry) {
    const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0) return false;
    const std::string text(buffer, static_cast<std::size_t>(n));
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(text.substr(close + 1));
    char state = 0;
    if (!(fields >> state >> entry.parent >> entry.group >> entry.session)) return false;
    entry.pid = pid;
    entry.ended = state == 'Z';
    return true;
}

}  // namespace

std::vector<ProcessEntry> read_process_table() {
    std::vector<ProcessEntry> table;
    DIR* dir = opendir("/proc");
    if (!dir) return table;
    while (const dirent* item = readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(item->d_name, &end, 10);
        ProcessEntry entry;
        if (pid > 0 && *end == '\0' && read_entry(static_cast<pid_t>(pid), entry)) table.push_back(entry);
    }
    closedir(dir);
    return table;
}

std::vector<const ProcessEntry*> descendants_of(const std::vector<ProcessEntry>& table, pid_t ancestor) {
    std::vector<const ProcessEntry*> found;
    std::vector<pid_t> parents{ancestor};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const ProcessEntry& entry : table) {
            if (entry.parent != parent) continue;
            found.push_back(&entry);
            parents.push_back(entry.pid);
        }
    }
    return found;
}

}  // namespace lumo
