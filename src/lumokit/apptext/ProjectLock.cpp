/*
 * Holds an exclusive flock on a file per project in the cache folder: construction opens the file,
 * acquire waits for the lock, and destruction gives it up.
 */
#include "apptext/ProjectLock.h"

#include "base/AppFolders.h"
#include "base/Hashing.h"
#include "base/LumoError.h"
#include "base/PrivateFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace lumo {

std::string ProjectLock::folder() {
    return AppFolders::caches() + "/locks";
}

std::string ProjectLock::fileName(const std::string& normalizedProjectPath) {
    return shortHashName(normalizedProjectPath) + ".lock";
}

ProjectLock::ProjectLock(const std::string& normalizedProjectPath) : path_(normalizedProjectPath) {
    const std::string locks = folder();
    createPrivateFolders(locks);
    const std::string file = locks + "/" + fileName(normalizedProjectPath);
    // O_NOFOLLOW refuses a symbolic link in the file's place, and 0600 keeps other users out.
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and holding the
    // lock on.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) throw LumoError::badData("Couldn't create a lock for " + normalizedProjectPath + ".");
}

ProjectLock::~ProjectLock() {
    if (held_) ::flock(fd_, LOCK_UN);
    ::close(fd_);
}

void ProjectLock::acquire() {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "Couldn't lock the project " + path_);
    }
    held_ = true;
}

} // namespace lumo
