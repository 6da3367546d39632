#pragma once
// kicad-cli plots kept by board content, so that the eleven layer requests of
// one rendering cost one kicad-cli run: the most recently used few boards
// stay, requests for a board being plotted wait for that one run, and at most
// two runs go on at once. Failed plots are handed to those waiting, then
// forgotten.
#include <cstddef>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "kicad/kicad_cli.h"

namespace lumo {

using LayerPlots = Result<std::map<std::string, std::string>>;  // KiCad layer name -> SVG text

struct PlotCache {
    KicadCli cli;
    std::size_t capacity = 4;  // boards kept
    std::mutex lock{};
    std::list<std::pair<std::string, std::shared_future<std::shared_ptr<const LayerPlots>>>> entries{};  // newest first
    std::counting_semaphore<2> runs{2};
};

// The plots of `layers` of the board, from the cache or from one kicad-cli run.
std::shared_ptr<const LayerPlots> cached_plots(PlotCache& cache, std::string_view board_text,
                                               const std::vector<std::string_view>& layers);

}  // namespace lumo
