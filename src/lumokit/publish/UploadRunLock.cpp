#include "publish/UploadRunLock.h"

#include "base/Hashing.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace lumo {

namespace {

// Retries a lock call the arrival of a signal interrupted.
int lockFile(int fd, int operation) {
    int result;
    do {
        result = ::flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

std::string UploadRunLock::file(const std::string& databasePath, const std::string& appID) {
    if (databasePath.empty() || databasePath == ":memory:") return {};
    // Named from the database's real file, so a window that opened it through a link sees the same lock.
    std::error_code error;
    const auto real = std::filesystem::canonical(databasePath, error);
    // App ids are the user's or a service's text; the name needs only to tell apps apart.
    return (error ? databasePath : real.string()) + "-upload-" + shortHashName(appID) + ".lock";
}

UploadRunLock::UploadRunLock(const std::string& databasePath, const std::string& appID) {
    const std::string path = file(databasePath, appID);
    if (path.empty()) return;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Shared: two runs of one app don't exclude each other here; only the look below is exclusive.
    if (fd_ >= 0 && lockFile(fd_, LOCK_SH) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

UploadRunLock::~UploadRunLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool UploadRunLock::isHeld(const std::string& databasePath, const std::string& appID) {
    const std::string path = file(databasePath, appID);
    if (path.empty()) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false; // no run ever marked itself
    const bool held = lockFile(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace lumo
