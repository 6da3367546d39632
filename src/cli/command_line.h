#pragma once
// The process entry: parses the arguments, runs one pipeline and turns its
// outcome into an exit status (0 success, 1 failure, 2 bad arguments).
namespace lumo {

int run_command_line(int argc, char** argv);

}  // namespace lumo
