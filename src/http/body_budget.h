#pragma once
// How many bytes of request bodies a server holds at once, over all its
// connections: each body takes its share as it is read and gives it back
// when its request has been answered.
#include <atomic>
#include <cstdint>
#include <memory>

namespace lumo {

class BodyBudget {
public:
    explicit BodyBudget(std::uint64_t bytes) : limit_(bytes) {}

    // Takes `bytes` more; false (and nothing taken) when they do not fit.
    bool take(std::uint64_t bytes);
    void give_back(std::uint64_t bytes);
    std::uint64_t in_use() const { return used_.load(); }

private:
    const std::uint64_t limit_;
    std::atomic<std::uint64_t> used_{0};
};

// One body's share of a budget, given back when the last copy goes, on
// whichever thread that is.
class BodyShare {
public:
    explicit BodyShare(std::shared_ptr<BodyBudget> budget);
    // Grows the share to `bytes`; false when the budget cannot give them.
    bool grow_to(std::uint64_t bytes);
    std::uint64_t bytes() const;

private:
    struct Held;
    std::shared_ptr<Held> held_;
};

}  // namespace lumo
