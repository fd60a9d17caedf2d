#pragma once

#include <cstddef>
#include <new>

namespace lumo {

// Memory for large tables and file contents. A block of two mebibytes or more is mapped on its own
// with huge pages asked for: filling tens of megabytes then takes a few dozen page faults instead
// of tens of thousands, which on virtual machines costs more than the work itself. Smaller blocks
// come from the ordinary heap.
void* allocateLargeBlock(std::size_t bytes);
void freeLargeBlock(void* block, std::size_t bytes) noexcept;

template <typename T> struct BlockAllocator {
    using value_type = T;

    BlockAllocator() = default;
    template <typename U> BlockAllocator(const BlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(allocateLargeBlock(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { freeLargeBlock(block, count * sizeof(T)); }

    template <typename U> bool operator==(const BlockAllocator<U>&) const noexcept { return true; }
};

} // namespace lumo
