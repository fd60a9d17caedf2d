#include "SurfaceMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo {

namespace {

// Smaller surfaces come and go through malloc's own pools cheaply.
constexpr size_t smallestKeptBlock = 1 << 20;

struct KeptBlock {
    void* data = nullptr;
    size_t size = 0;
};

struct KeptMemory {
    std::mutex mutex;
    std::vector<KeptBlock> blocks;
    int drawingsUnderWay = 0;
};

KeptMemory& keptMemory() {
    static KeptMemory memory;
    return memory;
}

// Blocks are handed on at once while drawings follow one another, so few wait at a time.
size_t keptBlockLimit() {
    return std::max<size_t>(1, std::thread::hardware_concurrency());
}

// The smallest kept block that holds `size` bytes with little to spare, cleared; else a new cleared
// one, for which the smallest kept block is let go: a run moving on to another canvas size doesn't
// keep its old blocks, nor hold a large one for a small surface.
KeptBlock takenBlock(size_t size) {
    auto& memory = keptMemory();
    KeptBlock outgrown, taken;
    {
        const std::lock_guard lock(memory.mutex);
        auto best = memory.blocks.end(), smallest = memory.blocks.end();
        for (auto block = memory.blocks.begin(); block != memory.blocks.end(); ++block) {
            const bool fits = block->size >= size && block->size - size <= size / 4;
            if (fits && (best == memory.blocks.end() || block->size < best->size)) best = block;
            if (smallest == memory.blocks.end() || block->size < smallest->size) smallest = block;
        }
        if (best != memory.blocks.end()) {
            taken = *best;
            memory.blocks.erase(best);
        } else if (smallest != memory.blocks.end()) {
            outgrown = *smallest;
            memory.blocks.erase(smallest);
        }
    }
    if (taken.data != nullptr) {
        std::memset(taken.data, 0, size);
        return taken;
    }
    std::free(outgrown.data);
    return {std::calloc(size, 1), size};
}

void givenBack(void* closure) {
    auto* block = static_cast<KeptBlock*>(closure);
    auto& memory = keptMemory();
    {
        const std::lock_guard lock(memory.mutex);
        if (memory.drawingsUnderWay > 0 && memory.blocks.size() < keptBlockLimit()) {
            memory.blocks.push_back(*block);
            block->data = nullptr;
        }
    }
    std::free(block->data);
    delete block;
}

const cairo_user_data_key_t keptBlockKey{};

} // namespace

SurfaceMemory::Use::Use() {
    auto& memory = keptMemory();
    const std::lock_guard lock(memory.mutex);
    ++memory.drawingsUnderWay;
}

SurfaceMemory::Use::~Use() {
    std::vector<KeptBlock> freed;
    auto& memory = keptMemory();
    {
        const std::lock_guard lock(memory.mutex);
        if (--memory.drawingsUnderWay == 0) freed.swap(memory.blocks);
    }
    for (const auto& block : freed) std::free(block.data);
}

Surface SurfaceMemory::surface(cairo_format_t format, int width, int height) {
    const int stride = cairo_format_stride_for_width(format, width);
    if (width <= 0 || height <= 0 || stride <= 0) return nullptr;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    if (size < smallestKeptBlock) {
        Surface made(cairo_image_surface_create(format, width, height));
        return cairo_surface_status(made.get()) == CAIRO_STATUS_SUCCESS ? std::move(made) : nullptr;
    }
    auto* block = new KeptBlock(takenBlock(size));
    if (block->data == nullptr) {
        delete block;
        return nullptr;
    }
    Surface made(cairo_image_surface_create_for_data(static_cast<unsigned char*>(block->data), format, width, height, stride));
    if (cairo_surface_status(made.get()) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(made.get(), &keptBlockKey, block, givenBack) != CAIRO_STATUS_SUCCESS) {
        std::free(block->data);
        delete block;
        return nullptr;
    }
    return made;
}

size_t SurfaceMemory::keptBytes() {
    auto& memory = keptMemory();
    const std::lock_guard lock(memory.mutex);
    size_t bytes = 0;
    for (const auto& block : memory.blocks) bytes += block.size;
    return bytes;
}

int SurfaceMemory::drawingsUnderWay() {
    auto& memory = keptMemory();
    const std::lock_guard lock(memory.mutex);
    return memory.drawingsUnderWay;
}

} // namespace lumo
