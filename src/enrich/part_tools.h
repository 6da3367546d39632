#pragma once
// The part tools of the live server as they run: each is known while it
// runs, so that all of them, with their process groups and what they
// started that left those groups (with setsid, say), can be ended at once
// when the server stops. What a tool leaves running when it ends is ended
// too, in its group or out of it.
#include <chrono>

#include "common/child_process.h"

namespace lumo {

// Makes this process the one that processes started by its part tools go to
// when their parents end (a "subreaper"), so that none of them escapes.
void adopt_part_tool_orphans();

// run_child, with the run known until it ends; then what the tool left
// running is ended. Nothing is started once end_part_tools has been called.
ChildResult run_part_tool(const ChildOptions& options, std::chrono::milliseconds timeout);

// Ends every part tool that runs, its process group and every process it
// started, and every process a tool left behind; no tool starts after this.
void end_part_tools();

}  // namespace lumo
