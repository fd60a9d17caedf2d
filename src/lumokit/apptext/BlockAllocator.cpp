/*
 * Serves small blocks from operator new and large ones as private anonymous mappings that start on
 * a huge-page boundary. The size alone decides how a block is given back, so freeLargeBlock needs
 * the same byte count that was allocated.
 */
#include "apptext/BlockAllocator.h"

#include <cstdint>
#include <sys/mman.h>

namespace lumo {

namespace {

constexpr std::size_t hugePageSize = std::size_t{2} << 20;

std::size_t roundedToHugePages(std::size_t bytes) {
    return (bytes + hugePageSize - 1) / hugePageSize * hugePageSize;
}

} // namespace

void* allocateLargeBlock(std::size_t bytes) {
    if (bytes < hugePageSize) return ::operator new(bytes == 0 ? 1 : bytes);
    // Mapped with a huge page of slack, then trimmed to start on a huge-page boundary.
    const std::size_t size = roundedToHugePages(bytes);
    void* mapped =
        ::mmap(nullptr, size + hugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto from = reinterpret_cast<std::uintptr_t>(mapped);
    const auto start = (from + hugePageSize - 1) / hugePageSize * hugePageSize;
    if (start > from) ::munmap(mapped, start - from);
    // What is left behind the block, up to one huge page: a mapping at 3 MiB starts its block at 4
    // MiB, so 1 MiB goes in front and 1 MiB here.
    if (const std::size_t tail = from + size + hugePageSize - (start + size); tail > 0)
        ::munmap(reinterpret_cast<void*>(start + size), tail);
    void* block = reinterpret_cast<void*>(start);
    ::madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void freeLargeBlock(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < hugePageSize)
        ::operator delete(block);
    else
        ::munmap(block, roundedToHugePages(bytes));
}

} // namespace lumo
