#pragma once

#include <chrono>
#include <filesystem>

namespace lumo {

// An exclusive lock on a folder for as long as it lives. The kernel lets go of it when its holder
// ends, however it ends. Waits up to `patience` while another process holds it, then throws
// std::runtime_error naming the folder and, where the system tells, the process that holds it.
class FolderLock {
public:
    FolderLock(const std::filesystem::path& folder, std::chrono::milliseconds patience);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

} // namespace lumo
