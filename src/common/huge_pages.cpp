/*
 * Trims a large buffer inward to 2 MB boundaries and hands that range to madvise, ignoring its
 * result.
 */
#include "common/huge_pages.h"

#include <cstdint>
#include <sys/mman.h>

namespace lumo {

void advise_huge_pages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    constexpr std::size_t kWorthIt = std::size_t{8} << 20;
    if (size < kWorthIt) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounds up here and down below, keeping neighbouring memory out: 3 MB to 13 MB becomes 4 MB
    // to 12 MB.
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace lumo
