#pragma once
// The system's processes as /proc shows them at one moment: enough to find
// every process that descends from another.
#include <sys/types.h>

#include <vector>

namespace lumo {

struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    pid_t session = 0;
    bool ended = false;  // a zombie: it has exited and waits to be reaped
};

std::vector<ProcessEntry> read_process_table();

// The processes that descend from `ancestor` (not `ancestor` itself), found
// through their parents in `table`.
std::vector<const ProcessEntry*> descendants_of(const std::vector<ProcessEntry>& table, pid_t ancestor);

}  // namespace lumo
