/*
 * Owns large memory blocks, reads whole files up to a limit, and replaces files so that readers
 * see either the old or the new content. A write goes to a locked temporary file in the target's
 * folder, which is flushed and then renamed over the target. The lock is how clean-up tells a live
 * write from a dead one: the system drops a process's locks when it ends, so a temporary file that
 * can be locked has no writer left. Each write first clears such remains of its own target.
 */
#include "apptext/FileBytes.h"

#include "apptext/BlockAllocator.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <utility>

namespace lumo {

FileBytes::FileBytes(std::size_t capacity)
    : data_(static_cast<char*>(allocateLargeBlock(capacity))), capacity_(capacity) {}

FileBytes::~FileBytes() {
    freeLargeBlock(data_, capacity_);
}

// The source is left with a null pointer and zero sizes, so the block keeps a single owner and is
// freed once.
FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    // Without this check, assigning an object to itself would free the block it is about to keep.
    if (this != &other) {
        freeLargeBlock(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

} // namespace lumo

namespace lumo {

std::optional<std::string> readFileText(const std::string& path, std::size_t limit) {
    // Opened without blocking, so a named pipe in a file's place can't hang the caller.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> text;
    // The open descriptor is examined, not the path, so the file checked is the very one that is
    // read.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::size_t>(status.st_size) <= limit) {
        text.emplace();
        text->reserve(static_cast<std::size_t>(status.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            // The limit is tested again because the file may grow after its size was taken: with a
            // limit of 100, a file of 80 bytes that reaches 120 while being read gives none, not a
            // cut-off text.
            if (got < 0 || text->size() + static_cast<std::size_t>(got) > limit) {
                text.reset();
                break;
            }
            // An empty file ends here at once and gives an empty string, which differs from none.
            if (got == 0) break;
            text->append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(descriptor);
    return text;
}

namespace {

// Removes the files of `folder` whose names `leftover` accepts, when they are unlocked regular files
// of this user: a live write holds the lock on its temporary file.
template <typename Predicate> void removeUnlockedTemporaries(const std::string& folder, Predicate leftover) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!leftover(name)) continue;
        const std::string path = folder + std::string(name);
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) continue;
        struct stat status {};
        // LOCK_NB makes a file whose writer is alive fail the test at once instead of waiting for
        // that writer.
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(descriptor);
    }
    ::closedir(listing);
}

} // namespace

void removeDeadTemporaries(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    // For "a/b.json" the search runs in "a/" for names made of ".b.json", the suffix and the
    // random part.
    const std::string prefix =
        "." + path.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(temporaryFileSuffix);
    removeUnlockedTemporaries(folder, [&](std::string_view name) {
        // The exact length keeps out longer names that merely begin the same way.
        return name.size() == prefix.size() + temporaryFileRandomLength && name.starts_with(prefix);
    });
}

void removeDeadTemporariesIn(const std::string& folder) {
    removeUnlockedTemporaries(folder.ends_with('/') ? folder : folder + "/", [](std::string_view name) {
        // The shortest match is a dot, one character, the suffix and the random part. This test
        // must come first, or the subtraction below could wrap around.
        if (name.size() < 2 + temporaryFileSuffix.size() + temporaryFileRandomLength || name.front() != '.')
            return false;
        const auto suffix = name.substr(name.size() - temporaryFileRandomLength - temporaryFileSuffix.size(),
                                        temporaryFileSuffix.size());
        return suffix == temporaryFileSuffix;
    });
}

namespace {

// A temporary file beside `path`, locked for its whole life. Another write's clean-up may remove a
// file between its making and its locking; then it is made again.
int lockedTemporary(const std::string& path, std::string& temporary) {
    const auto slash = path.find_last_of('/');
    // The temporary file shares the target's folder because rename can't move a file across file
    // systems.
    const std::string pattern = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "." +
                                path.substr(slash == std::string::npos ? 0 : slash + 1) +
                                std::string(temporaryFileSuffix) + std::string(temporaryFileRandomLength, 'X');
    for (;;) {
        // mkostemp replaces the X's, so each attempt needs a new copy of the pattern.
        temporary = pattern;
        const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (descriptor < 0) return descriptor;
        struct stat status {};
        while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A link count of zero means that a clean-up removed the name before the lock was gained;
        // a later rename would then find no file.
        if (::fstat(descriptor, &status) == 0 && status.st_nlink > 0) return descriptor;
        ::close(descriptor);
    }
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    removeDeadTemporaries(path);
    std::string temporary;
    const int descriptor = lockedTemporary(path, temporary);
    // The error number is passed in because close and unlink may change errno before the exception
    // is made.
    const auto fail = [&](int error) {
        if (descriptor >= 0) {
            ::close(descriptor);
            ::unlink(temporary.c_str());
        }
        return std::system_error(error, std::generic_category(), "Couldn't write " + path);
    };
    if (descriptor < 0) throw fail(errno);
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) throw fail(errno);
        // A write may take only part of the bytes: if 6 of 10 are taken, the next round sends the
        // other 4.
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // The flush comes before the rename so that a crash can't leave the target's name on
    // unfinished content. The target ends up with mode 0600, whatever it had before.
    if (::fchmod(descriptor, 0600) != 0 || ::fsync(descriptor) != 0) throw fail(errno);
    // The descriptor stays open, and the lock held, until the temporary name is gone, so no
    // clean-up can remove the file before it is in place.
    if (::rename(temporary.c_str(), path.c_str()) != 0) throw fail(errno);
    ::close(descriptor);
}

} // namespace lumo
