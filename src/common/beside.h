#pragma once
// Work run beside the caller's own: on a second thread when `wanted` and one
// can be had, else when its result is asked for, on the caller's thread. A
// system out of threads makes the work slower, never fail.
#include <future>
#include <system_error>
#include <utility>

namespace lumo {

template <class Work>
auto run_beside(bool wanted, Work&& work) {
    if (wanted) {
        try {
            return std::async(std::launch::async, work);
        } catch (const std::system_error&) {
            // no thread to be had: the work runs when its result is asked for
        }
    }
    return std::async(std::launch::deferred, std::forward<Work>(work));
}

}  // namespace lumo
