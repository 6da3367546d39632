#pragma once
// Large buffers filled once from start to end (the drawing's text) cost one
// page fault per 4 KB page first touched; on a virtual machine each fault is
// dear. Asking the system for huge pages on such a buffer turns hundreds of
// faults into one. It is advice only: where the system gives none, nothing
// changes.
#include <cstddef>

namespace lumo {

// Advises huge pages for the whole 2 MB pages inside [data, data + size)
// when it is at least 8 MB: a smaller buffer saves few faults, and the unused
// part of its last huge page would be a large share of the memory it takes.
void advise_huge_pages(void* data, std::size_t size);

// Room for `count` items, the large room advised huge pages.
template <class List>
void reserve_huge(List& list, std::size_t count) {
    list.reserve(count);
    advise_huge_pages(list.data(), list.capacity() * sizeof(*list.data()));
}

}  // namespace lumo
