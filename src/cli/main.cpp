#include <cstdio>
#include <cstdlib>

#include "cli/command_line.h"

int main(int argc, char** argv) {
    const int status = lumo::run_command_line(argc, argv);
    // Background threads of the live server (enrichment lookups, announcements)
    // are abandoned with the process; ending without static destructors keeps
    // them from meeting stores that are being torn down.
    std::fflush(nullptr);
    std::_Exit(status);
}
