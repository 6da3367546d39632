#pragma once
// Answers kept by key up to a fixed count, the least recently used one
// dropped first, so a client asking for endless distinct keys cannot grow it.
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace lumo {

struct RecentCache {
    std::size_t capacity = 10'000;
    std::list<std::string> order{};  // keys, most recently used first
    std::unordered_map<std::string, std::pair<std::string, std::list<std::string>::iterator>> entries{};
};

// The answer under `key`, which becomes the most recently used one.
std::optional<std::string> recall(RecentCache& cache, const std::string& key);

// Stores (or replaces) the answer under `key`, dropping the least recently
// used keys beyond the capacity.
void remember(RecentCache& cache, const std::string& key, std::string answer);

}  // namespace lumo
