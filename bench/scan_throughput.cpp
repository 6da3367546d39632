// Times read_board on each board file given and prints its throughput.
//
//   scan_throughput FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/file_io.h"
#include "pcb_read/board_reader.h"

int main(int argc, char** argv) {
    using clock = std::chrono::steady_clock;
    for (int a = 1; a < argc; ++a) {
        const auto text = lumo::read_utf8_file(argv[a]);
        // The first file that cannot be read or parsed ends the whole run with 1, after the lines
        // of the files before it have been printed.
        if (!text.ok()) {
            std::fprintf(stderr, "%s: %s\n", argv[a], text.error().message.c_str());
            return 1;
        }
        const double megabytes = static_cast<double>(text.value().size()) / 1e6;
        std::vector<double> seconds;
        std::size_t items = 0;
        const auto start = clock::now();
        // At least three runs, then more until two seconds have passed or 50 runs are made: a file
        // that takes 1 s is read three times, one that takes 10 ms stops at 50 runs after about
        // half a second.
        while (seconds.size() < 3 || (clock::now() - start < std::chrono::seconds(2) && seconds.size() < 50)) {
            const auto t0 = clock::now();
            const auto read = lumo::read_board(text.value());
            // Taken before the result is looked at, and `read` is destroyed later still, so
            // neither counts as reading time.
            seconds.push_back(std::chrono::duration<double>(clock::now() - t0).count());
            if (!read.ok()) {
                std::fprintf(stderr, "%s: %s\n", argv[a], read.error().message.c_str());
                return 1;
            }
            const lumo::BoardModel& model = read.value().model;
            items = model.tracks.size() + model.pads.size() + model.vias.size();
        }
        std::sort(seconds.begin(), seconds.end());
        // Sorted times put the fastest run first. With 50 runs the median is index 25, the upper
        // of the two middle ones.
        std::printf("%-60s %7.2f MB  best %7.1f MB/s  median %7.1f MB/s  (%zu runs, %zu items)\n", argv[a], megabytes,
                    megabytes / seconds.front(), megabytes / seconds[seconds.size() / 2], seconds.size(), items);
    }
    return 0;
}
