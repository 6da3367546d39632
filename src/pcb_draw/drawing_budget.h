#pragma once
// How much drawing a board may produce. The drawing is counted as each layer
// group is finished, and looked at before each pad (the one item whose
// element repeats another item's text, its footprint's reference, so that a
// small board could make a huge drawing); once it is past its limit nothing
// more is written. Counted from any thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace lumo {

class DrawingBudget {
public:
    explicit DrawingBudget(std::size_t limit = SIZE_MAX) : limit_(limit) {}

    // Counts `bytes` more of finished drawing.
    void count(std::size_t bytes) { written_.fetch_add(bytes); }
    // Whether the drawing, with `pending` bytes not yet counted, is past the limit.
    bool passed(std::size_t pending = 0) const { return written_.load() + pending > limit_; }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> written_{0};
};

}  // namespace lumo
