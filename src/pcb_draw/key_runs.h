#pragma once
// Items gathered into runs by a key, so that the items of one key can be
// drawn as one element: the runs come in the order in which their keys first
// appear, and each run keeps its items in list order.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace lumo {

struct KeyRuns {
    std::vector<std::uint32_t> items;  // the items, run after run
    std::vector<std::uint32_t> starts; // where each run begins in `items`, then items.size()
};

// `keys[i]` is the key of item i; `Key` needs == and a hash.
template <class Key, class Hash = std::hash<Key>>
KeyRuns key_runs(const std::vector<Key>& keys) {
    std::unordered_map<Key, std::uint32_t, Hash> run_of;
    run_of.reserve(keys.size());
    std::vector<std::uint32_t> run(keys.size());
    std::vector<std::uint32_t> sizes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [at, added] = run_of.try_emplace(keys[i], static_cast<std::uint32_t>(sizes.size()));
        if (added) sizes.push_back(0);
        run[i] = at->second;
        ++sizes[at->second];
    }
    KeyRuns out;
    out.starts.resize(sizes.size() + 1);
    for (std::size_t r = 0; r < sizes.size(); ++r) out.starts[r + 1] = out.starts[r] + sizes[r];
    out.items.resize(keys.size());
    std::vector<std::uint32_t> next(out.starts.begin(), out.starts.end() - 1);
    for (std::size_t i = 0; i < keys.size(); ++i) out.items[next[run[i]]++] = static_cast<std::uint32_t>(i);
    return out;
}

}  // namespace lumo
