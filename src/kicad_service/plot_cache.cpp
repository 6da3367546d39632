/*
 * Makes concurrent requests for the same board and layers share one kicad-cli run. claim either
 * finds the key's future or adds one and makes the caller its owner; the owner plots and fulfils
 * the promise while others wait on the future. The list runs from most to least recently used, so
 * eviction takes from the back.
 */
#include "kicad_service/plot_cache.h"

#include "kicad_service/content_hash.h"

namespace lumo {
namespace {

using Plots = std::shared_ptr<const LayerPlots>;
using Entry = std::pair<std::string, std::shared_future<Plots>>;

std::string cache_key(std::string_view board_text, const std::vector<std::string_view>& layers) {
    std::string key = sha256_hex(board_text);
    for (std::string_view layer : layers) key += " " + std::string(layer);
    return key;
}

// The entry for `key`, made the newest; a new one (and its promise) when there is none.
std::shared_future<Plots> claim(PlotCache& cache, const std::string& key, std::promise<Plots>& promise, bool& owner) {
    std::lock_guard guard(cache.lock);
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (it->first != key) continue;
        // Splicing moves the node without invalidating it, so the iterator is still good on the
        // next line.
        cache.entries.splice(cache.entries.begin(), cache.entries, it);
        return it->second;
    }
    owner = true;
    cache.entries.emplace_front(key, promise.get_future().share());
    while (cache.entries.size() > cache.capacity) cache.entries.pop_back();  // those waiting keep their future
    return cache.entries.front().second;
}

void forget(PlotCache& cache, const std::string& key) {
    std::lock_guard guard(cache.lock);
    cache.entries.remove_if([&](const Entry& entry) { return entry.first == key; });
}

}  // namespace

Plots cached_plots(PlotCache& cache, std::string_view board_text, const std::vector<std::string_view>& layers) {
    const std::string key = cache_key(board_text, layers);
    std::promise<Plots> promise;
    bool owner = false;
    std::shared_future<Plots> plots = claim(cache, key, promise, owner);
    if (!owner) return plots.get();
    // Taken outside the lock and by owners only, so waiting callers occupy no run slot and lookups
    // go on during a plot.
    cache.runs.acquire();
    auto made = std::make_shared<const LayerPlots>(plot_layers(cache.cli, board_text, layers));
    cache.runs.release();
    // Done before the result is published: callers already waiting get this failure, later ones
    // start a new run.
    if (!made->ok()) forget(cache, key);
    promise.set_value(made);
    return made;
}

}  // namespace lumo
