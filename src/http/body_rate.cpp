#include "http/body_rate.h"

#include <algorithm>

namespace lumo {

BodyRate::BodyRate(Clock::time_point start, Clock::duration window, std::uint64_t least)
    : start_(start), window_(window), least_(least) {}

// The window ending at t holds total - (bytes up to t - window): it falls
// short once the first arrival that brought the total past total - least
// is a window old. Arrivals before that one never matter again.
void BodyRate::add(Clock::time_point when, std::uint64_t bytes) {
    if (least_ == 0 || bytes == 0) return;
    total_ += bytes;
    arrivals_.push_back({when, total_});
    while (arrivals_.front().total + least_ <= total_) arrivals_.pop_front();
}

BodyRate::Clock::time_point BodyRate::deadline() const {
    if (least_ == 0) return Clock::time_point::max();
    const Clock::time_point first_window = start_ + window_;
    if (total_ < least_) return first_window;
    return std::max(first_window, arrivals_.front().when + window_);
}

}  // namespace lumo
