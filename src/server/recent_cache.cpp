/*
 * Pairs a list of keys in recency order with a map whose entries point back into it, so finding a
 * key and moving it to the front need no walk along the list. Neither function takes a lock.
 */
#include "server/recent_cache.h"

namespace lumo {

std::optional<std::string> recall(RecentCache& cache, const std::string& key) {
    const auto found = cache.entries.find(key);
    if (found == cache.entries.end()) return std::nullopt;
    cache.order.splice(cache.order.begin(), cache.order, found->second.second);
    return found->second.first;
}

void remember(RecentCache& cache, const std::string& key, std::string answer) {
    const auto found = cache.entries.find(key);
    if (found != cache.entries.end()) {
        found->second.first = std::move(answer);
        cache.order.splice(cache.order.begin(), cache.order, found->second.second);
        return;
    }
    cache.order.push_front(key);
    cache.entries.emplace(key, std::make_pair(std::move(answer), cache.order.begin()));
    while (cache.entries.size() > cache.capacity) {
        // The map entry goes first, because the key it is looked up by lives in the list node.
        cache.entries.erase(cache.order.back());
        cache.order.pop_back();
    }
}

}  // namespace lumo
