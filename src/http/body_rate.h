#pragma once
// The rule a request body's pace is held to: after its first window, every
// window of time (ending at any moment) must have brought a least number of
// bytes. Bytes sent early buy no idle time later, unlike a rate counted from
// the start of the body.
#include <chrono>
#include <cstdint>
#include <deque>

namespace lumo {

class BodyRate {
public:
    using Clock = std::chrono::steady_clock;

    // `least` bytes in every `window` from `start` + `window` on; 0: no rule.
    BodyRate(Clock::time_point start, Clock::duration window, std::uint64_t least);

    void add(Clock::time_point when, std::uint64_t bytes);

    // When the body breaks the rule if nothing more arrives (the largest
    // time point when there is no rule).
    Clock::time_point deadline() const;

private:
    struct Arrival {
        Clock::time_point when;
        std::uint64_t total;  // bytes up to and with this arrival
    };

    Clock::time_point start_;
    Clock::duration window_;
    std::uint64_t least_;
    std::uint64_t total_ = 0;
    std::deque<Arrival> arrivals_;  // only those that may still end a window short
};

}  // namespace lumo
