#pragma once
// Items gathered into runs by a key, so that the items of one key can be
// drawn as one element: the runs come in the order in which their keys first
// appear, and each run keeps its items in list order.
#include <cstdint>
#include <vector>

namespace lumo {

struct KeyRuns {
    std::vector<std::uint32_t> items;  // the items, run after run
    std::vector<std::uint32_t> starts; // where each run begins in `items`, then items.size()
};

// `keys[i]` is the key of item i; `Key` needs == and `Hash` a 64-bit hash.
// The runs are found through an open-addressing table of run numbers, and an
// item with the key of the item before it (a net's tracks often follow each
// other) joins that run at once.
template <class Key, class Hash>
KeyRuns key_runs(const std::vector<Key>& keys) {
    constexpr std::uint32_t kFree = UINT32_MAX;
    int bits = 4;
    while ((std::size_t{1} << bits) < 2 * keys.size()) ++bits;
    std::vector<std::uint32_t> slots(std::size_t{1} << bits, kFree);
    const std::size_t mask = slots.size() - 1;
    std::vector<std::uint32_t> run(keys.size()), first, sizes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i] == keys[i - 1]) {
            run[i] = run[i - 1];
            ++sizes[run[i]];
            continue;
        }
        std::size_t slot = (Hash{}(keys[i]) * 0x9E3779B97F4A7C15ull) >> (64 - bits);
        while (slots[slot] != kFree && !(keys[first[slots[slot]]] == keys[i])) slot = (slot + 1) & mask;
        if (slots[slot] == kFree) {
            slots[slot] = static_cast<std::uint32_t>(sizes.size());
            first.push_back(static_cast<std::uint32_t>(i));
            sizes.push_back(0);
        }
        run[i] = slots[slot];
        ++sizes[run[i]];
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
