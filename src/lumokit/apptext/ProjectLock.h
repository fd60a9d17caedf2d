#pragma once

#include <string>

namespace lumo {

// Serializes the exports, imports and writes of one Xcode project across the window, the MCP
// server and the threads of each: an exclusive lock on a small file named after the project's
// normalized path. Held for one piece of work at a time and never nested (a second lock on the
// same project from the same holder would wait for itself).
class ProjectLock {
public:
    // Opens (creating when missing) the project's lock file under the cache folder's "locks".
    // Throws std::filesystem::filesystem_error when the folder can't be made, and LumoError::badData
    // "Couldn't create a lock for <path>." when the file can't be opened.
    explicit ProjectLock(const std::string& normalizedProjectPath);
    // Releases the lock when it is held, and closes the file.
    ~ProjectLock();
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    // Waits until the lock is this holder's; interrupted waits go on. Throws std::system_error
    // when the system refuses the lock.
    void acquire();

    // The lock file of a project path: its djb2 hash in hex, then ".lock".
    static std::string fileName(const std::string& normalizedProjectPath);
    static std::string folder();

private:
    std::string path_;
    int fd_ = -1;
    bool held_ = false;
};

} // namespace lumo
