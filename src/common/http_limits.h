#pragma once
// Limits both HTTP servers of the program apply to what clients send.
#include <cstdint>

namespace lumo {

// Board texts can be tens of megabytes; past this a request is refused with 413.
constexpr std::uint64_t kRequestBodyLimit = 256ull * 1024 * 1024;

}  // namespace lumo
