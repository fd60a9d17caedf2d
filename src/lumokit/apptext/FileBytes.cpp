#include "apptext/FileBytes.h"

#include "apptext/BlockAllocator.h"

#include <utility>

namespace lumo {

FileBytes::FileBytes(std::size_t capacity)
    : data_(static_cast<char*>(allocateLargeBlock(capacity))), capacity_(capacity) {}

FileBytes::~FileBytes() {
    freeLargeBlock(data_, capacity_);
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        freeLargeBlock(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

} // namespace lumo
