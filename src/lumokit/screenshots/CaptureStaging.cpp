#include "screenshots/CaptureStaging.h"

#include "base/LumoError.h"
#include "base/RandomUUID.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotPaths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace lumo {

namespace {

constexpr std::size_t stagingChunk = 64 * 1024;

[[noreturn]] void throwStagingError(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

void requirePlainStagingName(const std::string& name) {
    if (!ScreenshotPaths::isSafeComponent(name))
        throw LumoError::badData("\"" + name + "\" isn't a plain folder name for captures.");
}

// A descriptor closed when it goes out of scope.
struct StagingDescriptor {
    int value = -1;
    explicit StagingDescriptor(int descriptor) : value(descriptor) {}
    ~StagingDescriptor() {
        if (value >= 0) ::close(value);
    }
    StagingDescriptor(const StagingDescriptor&) = delete;
    StagingDescriptor& operator=(const StagingDescriptor&) = delete;
    int release() { return std::exchange(value, -1); }
};

// Opens a folder inside `parent`, creating it when missing; a link or a file there is refused.
int openStagingFolder(int parent, const std::string& name, const std::string& path) {
    if (::mkdirat(parent, name.c_str(), 0777) != 0 && errno != EEXIST)
        throwStagingError(errno, "Couldn't create " + path);
    const int folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) return folder;
    if (errno == ELOOP || errno == ENOTDIR)
        throw LumoError::badData(
            path + " is not a real folder (a symbolic link or a file); Lumo doesn't write through links. "
                   "Replace it with a folder and import again.");
    throwStagingError(errno, "Couldn't open " + path);
}

// The names of the visible image files in the folder, ascending; empty when it can't be listed.
std::vector<std::string> stagingImageNames(int folder) {
    std::vector<std::string> names;
    const int listing = ::dup(folder);
    if (listing < 0) return names;
    DIR* directory = ::fdopendir(listing);
    if (directory == nullptr) {
        ::close(listing);
        return names;
    }
    ::rewinddir(directory);
    while (const dirent* entry = ::readdir(directory))
        if (entry->d_name[0] != '.' && ScreenshotChecker::isImageName(entry->d_name)) names.emplace_back(entry->d_name);
    ::closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// Up to `size` bytes, fewer only at the end of the file; -1 on a read error.
ssize_t readStagingChunk(int descriptor, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(descriptor, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// A regular file opened for reading without following a final link; -1 for anything else.
int openStagingFile(int folder, const std::string& name) {
    const int descriptor = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool sameStagingBytes(int leftFolder, const std::string& left, int rightFolder, const std::string& right) {
    const StagingDescriptor a(openStagingFile(leftFolder, left));
    const StagingDescriptor b(openStagingFile(rightFolder, right));
    if (a.value < 0 || b.value < 0) return false;
    std::array<char, stagingChunk> first{};
    std::array<char, stagingChunk> second{};
    for (;;) {
        const ssize_t got = readStagingChunk(a.value, first.data(), first.size());
        if (got != readStagingChunk(b.value, second.data(), second.size()) || got < 0) return false;
        if (got == 0) return true;
        if (std::memcmp(first.data(), second.data(), static_cast<std::size_t>(got)) != 0) return false;
    }
}

void writeStagingBytes(int descriptor, const char* bytes, std::size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t wrote = ::write(descriptor, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) throwStagingError(errno, "Couldn't write " + path);
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
}

} // namespace

CaptureStaging::CaptureStaging(const std::string& root, const std::vector<std::string>& below,
                               std::string destination, const std::string& prefix)
    : destination_(std::move(destination)) {
    requirePlainStagingName(destination_);
    ScreenshotPaths::makeFolders(root);
    StagingDescriptor current(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.value < 0) throwStagingError(errno, "Couldn't open " + root);
    std::string path = root;
    for (const auto& name : below) {
        requirePlainStagingName(name);
        path += "/" + name;
        const int next = openStagingFolder(current.value, name, path);
        ::close(current.release());
        current.value = next;
    }
    destinationPath_ = path + "/" + destination_;
    stagingName_ = prefix + randomUUID();
    if (::mkdirat(current.value, stagingName_.c_str(), 0777) != 0)
        throwStagingError(errno, "Couldn't create " + path + "/" + stagingName_);
    staging_ = ::openat(current.value, stagingName_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    parent_ = current.release();
    if (staging_ < 0) {
        const int error = errno;
        removeStaging();
        ::close(parent_);
        throwStagingError(error, "Couldn't open " + path + "/" + stagingName_);
    }
}

CaptureStaging::~CaptureStaging() {
    if (!placed_) removeStaging();
    if (staging_ >= 0) ::close(staging_);
    ::close(parent_);
}

void CaptureStaging::add(const std::string& source, const std::string& name, int64_t limit) {
    requirePlainStagingName(name);
    const StagingDescriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.value < 0) throwStagingError(errno, "Couldn't read " + source);
    struct stat status {};
    if (::fstat(in.value, &status) != 0) throwStagingError(errno, "Couldn't read " + source);
    if (!S_ISREG(status.st_mode)) throwStagingError(EINVAL, source + " isn't a regular file");
    if (status.st_size > limit) throwStagingError(EFBIG, source + " is larger than captures may be");
    const std::string target = destinationPath_ + " (staged " + name + ")";
    const StagingDescriptor out(
        ::openat(staging_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (out.value < 0) throwStagingError(errno, "Couldn't create " + target);
    std::array<char, stagingChunk> buffer{};
    int64_t copied = 0;
    for (;;) {
        const ssize_t got = readStagingChunk(in.value, buffer.data(), buffer.size());
        if (got < 0) throwStagingError(errno, "Couldn't read " + source);
        if (got == 0) break;
        copied += got;
        // The file may grow while it is read.
        if (copied > limit) throwStagingError(EFBIG, source + " is larger than captures may be");
        writeStagingBytes(out.value, buffer.data(), static_cast<std::size_t>(got), target);
    }
    staged_.push_back(name);
}

std::vector<CaptureStaging::Seen> CaptureStaging::destinationAttributes() const {
    std::vector<Seen> seen;
    const StagingDescriptor folder(
        ::openat(parent_, destination_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (folder.value < 0 || ::fstat(folder.value, &status) != 0) return seen;
    const auto nanoseconds = [](const struct timespec& time) {
        return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    seen.push_back({".", status.st_ino, status.st_size, nanoseconds(status.st_mtim)});
    for (const auto& name : stagingImageNames(folder.value)) {
        struct stat file {};
        if (::fstatat(folder.value, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) file = {};
        seen.push_back({name, file.st_ino, file.st_size, nanoseconds(file.st_mtim)});
    }
    return seen;
}

CaptureStaging::Destination CaptureStaging::compare() {
    seen_ = destinationAttributes();
    struct stat status {};
    if (::fstatat(parent_, destination_.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return Destination::absent;
        throwStagingError(errno, "Couldn't read " + destinationPath_);
    }
    if (S_ISLNK(status.st_mode)) return Destination::link;
    const StagingDescriptor folder(
        ::openat(parent_, destination_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.value < 0) return Destination::different;
    const auto names = stagingImageNames(folder.value);
    auto staged = staged_;
    std::sort(staged.begin(), staged.end());
    if (names.size() != staged.size()) return Destination::different;
    for (std::size_t index = 0; index < names.size(); ++index)
        if (!sameStagingBytes(folder.value, names[index], staging_, staged[index])) return Destination::different;
    return Destination::same;
}

bool CaptureStaging::unchanged() const {
    return destinationAttributes() == seen_;
}

bool CaptureStaging::place() {
    if (::renameat2(parent_, stagingName_.c_str(), parent_, destination_.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return false;
        throwStagingError(errno, "Couldn't move the captures into " + destinationPath_);
    }
    placed_ = true;
    return true;
}

void CaptureStaging::takeBack() noexcept {
    if (placed_ &&
        ::renameat2(parent_, destination_.c_str(), parent_, stagingName_.c_str(), RENAME_NOREPLACE) == 0)
        placed_ = false;
}

int CaptureStaging::openDestination() const {
    const int folder = ::openat(parent_, destination_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0 || errno == ENOENT) return folder;
    if (errno == ELOOP || errno == ENOTDIR)
        throw LumoError::badData(
            destinationPath_ +
            " is not a real folder (a symbolic link or a file); Lumo doesn't write through links. "
            "Replace it with a folder and try again.");
    throwStagingError(errno, "Couldn't open " + destinationPath_);
}

void CaptureStaging::keepOtherFiles() {
    const StagingDescriptor folder(openDestination());
    if (folder.value < 0) return;
    const int listing = ::dup(folder.value);
    DIR* directory = listing < 0 ? nullptr : ::fdopendir(listing);
    if (directory == nullptr) {
        if (listing >= 0) ::close(listing);
        throwStagingError(errno, "Couldn't read " + destinationPath_);
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.emplace_back(entry->d_name);
    ::closedir(directory);
    for (const auto& name : names) {
        if (name[0] != '.' && ScreenshotChecker::isImageName(name)) continue;
        const StagingDescriptor in(openStagingFile(folder.value, name));
        if (in.value < 0) {
            movedOver_.push_back(name);
            continue;
        }
        const std::string target = destinationPath_ + " (kept " + name + ")";
        const StagingDescriptor out(
            ::openat(staging_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (out.value < 0) throwStagingError(errno, "Couldn't create " + target);
        std::array<char, stagingChunk> buffer{};
        for (;;) {
            const ssize_t got = readStagingChunk(in.value, buffer.data(), buffer.size());
            if (got < 0) throwStagingError(errno, "Couldn't read " + destinationPath_ + "/" + name);
            if (got == 0) break;
            writeStagingBytes(out.value, buffer.data(), static_cast<std::size_t>(got), target);
        }
    }
}

void CaptureStaging::replace() {
    const StagingDescriptor existing(openDestination());
    const unsigned int flags = existing.value >= 0 ? RENAME_EXCHANGE : RENAME_NOREPLACE;
    if (::renameat2(parent_, stagingName_.c_str(), parent_, destination_.c_str(), flags) != 0)
        throwStagingError(errno, "Couldn't move the captures into " + destinationPath_);
    if (existing.value < 0) {
        placed_ = true;
        return;
    }
    // The staging name now holds the folder replaced, which the destructor clears.
    ::close(staging_);
    staging_ = ::dup(existing.value);
    moveOver();
}

// Moves what keepOtherFiles didn't copy from the folder replaced into the new one. Whatever can't be
// moved stays where it is, in the staging folder, which is then left in place rather than lost.
void CaptureStaging::moveOver() noexcept {
    const int folder = ::openat(parent_, destination_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return;
    for (const auto& name : movedOver_) ::renameat2(staging_, name.c_str(), folder, name.c_str(), RENAME_NOREPLACE);
    ::close(folder);
}

void CaptureStaging::removeStaging() noexcept {
    if (staging_ >= 0) {
        const int listing = ::dup(staging_);
        if (DIR* directory = listing < 0 ? nullptr : ::fdopendir(listing)) {
            ::rewinddir(directory);
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(directory))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            ::closedir(directory);
            for (const auto& name : names)
                if (::unlinkat(staging_, name.c_str(), 0) != 0) ::unlinkat(staging_, name.c_str(), AT_REMOVEDIR);
        } else if (listing >= 0) {
            ::close(listing);
        }
    }
    ::unlinkat(parent_, stagingName_.c_str(), AT_REMOVEDIR);
}

} // namespace lumo
