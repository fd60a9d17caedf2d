#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// The bytes of a file read whole, in one block (see BlockAllocator: a large file takes a few dozen
// page faults to read, not tens of thousands).
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::size_t capacity);
    ~FileBytes();
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }
    char* data() noexcept { return data_; }
    std::size_t capacity() const noexcept { return capacity_; }
    // How many of the bytes from the start are filled (at most the capacity).
    void setSize(std::size_t size) noexcept { size_ = size; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The whole regular file as bytes; none when it can't be read or holds more than `limit` bytes.
std::optional<std::string> readFileText(const std::string& path, std::size_t limit);

// Replaces the file with the bytes atomically: a private temporary file beside it, flushed, renamed
// over it. Throws std::system_error naming the path; the old file stays whole on failure. What a
// write of the same path killed part-way left behind is removed first.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// A replacing write's temporary file beside `path`: "." + its name + this + six random characters.
inline constexpr std::string_view temporaryFileSuffix = ".lumo-";
inline constexpr std::size_t temporaryFileRandomLength = 6;

// Removes the temporary files that writes of `path` killed part-way left beside it. A live write
// holds a lock on its own temporary file from its making, so only unlocked ones, regular files of
// this user, are removed.
void removeDeadTemporaries(const std::string& path);

// The same for every file of the folder: what killed writes of any of its files left behind.
void removeDeadTemporariesIn(const std::string& folder);

} // namespace lumo
