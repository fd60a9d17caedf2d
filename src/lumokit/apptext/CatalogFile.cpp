/*
 * Reads a catalog whole and replaces it by renaming a finished temporary file over it. A writer
 * gets a checked path from forWriting, takes the Lock, reads the current bytes and gives them to a
 * Replacement, as replace does. While the pieces written equal the current bytes, they are only
 * counted in matched_; the first difference creates the temporary file, and later pieces go
 * straight to it. If commit doesn't get as far as the rename, the Replacement's destructor removes
 * the temporary file.
 */
#include "apptext/CatalogFile.h"

#include "apptext/FileBytes.h"
#include "base/AppFolders.h"
#include "base/Hashing.h"
#include "base/LumoError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

namespace {

constexpr std::string_view catalogExtension = ".xcstrings";

bool hasCatalogExtension(std::string_view path) {
    // The size must be greater, so a path that is nothing but the extension is refused.
    return path.size() > catalogExtension.size() && path.ends_with(catalogExtension);
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A bare file name gives ".", "/a.xcstrings" gives "/", and "/x/a.xcstrings" gives "/x".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> resolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    return std::string(resolved);
}

[[noreturn]] void failCatalogIO(const std::string& what, const std::string& path, int error) {
    throw std::runtime_error(what + " " + path + " (" + std::strerror(error) +
                             "); the catalog was left as it was.");
}

// The folder of lock files, made private to the user where it is created.
std::string catalogLockFolder() {
    const std::string folder = AppFolders::caches() + "/locks";
    std::string built;
    // Starts after the leading slash and makes one level per pass: for "/a/b/locks" that is "/a",
    // "/a/b", then the whole path, when no slash is found. A level that exists already is fine.
    std::size_t from = 1;
    for (;;) {
        const auto slash = folder.find('/', from);
        built = folder.substr(0, slash);
        if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
            failCatalogIO("Couldn't create", built, errno);
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return folder;
}

// Replacing the file by a rename changes the inode, and the change time moves even when a program
// sets the modification time back.
CatalogFile::Stamp stampOf(const struct stat& status) {
    return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
            static_cast<int64_t>(status.st_size), static_cast<int64_t>(status.st_mtim.tv_sec),
            static_cast<int64_t>(status.st_mtim.tv_nsec), static_cast<int64_t>(status.st_ctim.tv_sec),
            static_cast<int64_t>(status.st_ctim.tv_nsec)};
}

} // namespace

std::optional<CatalogFile::Stamp> CatalogFile::stamp(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return stampOf(status);
}

FileBytes CatalogFile::read(const std::string& path, Stamp* stamp) {
    // Opened without blocking, so a named pipe in the catalog's place can't hang the caller.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    // Checked on the open descriptor rather than the path, so the file checked is the one read.
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (descriptor >= 0) ::close(descriptor);
        throw LumoError::notFound("No String Catalog at " + path);
    }
    const auto tooLarge = [&] {
        ::close(descriptor);
        return LumoError::badData(path +
                                  " is larger than 512 MiB; Lumo doesn't open String Catalogs that large.");
    };
    if (static_cast<std::size_t>(status.st_size) > maximumSize) throw tooLarge();
    // Taken before reading: a write during the read leaves a stamp that matches no later one.
    if (stamp != nullptr) *stamp = stampOf(status);
    // One byte of room beyond the size tells whether the file grew since.
    FileBytes bytes(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        // For a file of 100 bytes, 101 are asked for, and normally a read returning 0 ends the
        // loop before they are full. A file that has grown fills them, and the room doubles.
        if (filled == bytes.capacity()) {
            if (filled > maximumSize) throw tooLarge();
            FileBytes larger(bytes.capacity() * 2);
            std::memcpy(larger.data(), bytes.data(), filled);
            bytes = std::move(larger);
        }
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.capacity() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(descriptor);
            throw LumoError::notFound("No String Catalog at " + path);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(descriptor);
    // Growth can also end inside the doubled room, past the limit but without filling it, which
    // the check in the loop doesn't see.
    if (filled > maximumSize)
        throw LumoError::badData(path +
                                 " is larger than 512 MiB; Lumo doesn't open String Catalogs that large.");
    bytes.setSize(filled);
    return bytes;
}

CatalogFile CatalogFile::forWriting(const std::string& path) {
    if (!hasCatalogExtension(path))
        throw LumoError::badData(path +
                                 " isn't a String Catalog file (.xcstrings). Lumo only writes .xcstrings "
                                 "files; choose the catalog file itself.");
    // Both calls are needed: lstat describes a link itself, stat what it points to. A link to
    // nothing passes the first and fails the second.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) throw LumoError::notFound("No String Catalog at " + path);
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) throw LumoError::notFound("No String Catalog at " + path);
    if (S_ISDIR(target.st_mode))
        throw LumoError::badData(path + " is a folder, not a String Catalog file. Choose the .xcstrings file "
                                        "inside it.");
    if (!S_ISREG(target.st_mode))
        throw LumoError::badData(path + " isn't a regular file. Choose the .xcstrings file itself.");
    const auto real = resolvedPath(path);
    if (!real) throw LumoError::notFound("No String Catalog at " + path);
    if (S_ISLNK(link.st_mode)) {
        const auto folder = resolvedPath(parentFolder(path));
        // Both paths are resolved before they are compared. The slash matters:
        // "/x/app2/a.xcstrings" starts with "/x/app" but isn't inside it. The root folder already
        // ends in its slash.
        const bool inside = folder && real->size() > folder->size() && real->starts_with(*folder) &&
                            ((*folder == "/") || (*real)[folder->size()] == '/');
        if (!inside || !hasCatalogExtension(*real))
            throw LumoError::badData(path + " is a symbolic link to " + *real +
                                     ", outside the folder that holds it. Lumo doesn't write through it; "
                                     "choose the catalog file itself.");
    }
    // The real path is the one locked and renamed over, so a link stays a link; the given path is
    // used in messages.
    return CatalogFile(path, *real);
}

void CatalogFile::replace(const std::string& path, std::string_view bytes) {
    const CatalogFile file = forWriting(path);
    // Locked before reading, so no other holder of this lock can write between the read and the
    // rename. The locals are destroyed in reverse order, so a leftover temporary file is gone
    // before the lock is released.
    const Lock lock(file);
    const FileBytes current = read(path);
    Replacement replacement(file, current);
    replacement.write(bytes);
    replacement.commit();
}

CatalogFile::Lock::Lock(const CatalogFile& file) {
    // Named after the real path, so a link and its target share one lock, and a path of any length
    // gives a name of fixed length.
    const std::string lockPath = catalogLockFolder() + "/" + sha256Hex(file.realPath()) + ".lock";
    descriptor_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ < 0) failCatalogIO("Couldn't lock", file.path(), errno);
    // Waits until the other holder is done. Each Lock opens the file anew, so taking a second one
    // for the same catalog while holding the first would wait forever.
    while (::flock(descriptor_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // Kept because close may change errno. The descriptor is closed here since a constructor
        // that throws gets no destructor call.
        const int error = errno;
        ::close(descriptor_);
        failCatalogIO("Couldn't lock", file.path(), error);
    }
}

// The lock file stays on disk: if it were removed, one process could hold the old file while
// another locked a new one of the same name.
CatalogFile::Lock::~Lock() {
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
}

CatalogFile::Replacement::Replacement(const CatalogFile& file, std::string_view current)
    : file_(file), current_(current) {
    removeLeftovers();
}

// A write killed part-way leaves its temporary file behind, as large as the catalog. Every write of
// this catalog holds its lock, so under that lock one can only belong to a write that died; a live
// writer still holds the file's own lock (taken when it was made), and such a file is left alone.
void CatalogFile::Replacement::removeLeftovers() const {
    removeDeadTemporaries(file_.realPath());
}

CatalogFile::Replacement::~Replacement() {
    if (descriptor_ >= 0) ::close(descriptor_);
    // The path is empty when no temporary file was made or the rename has used it up.
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
}

void CatalogFile::Replacement::write(std::string_view piece) {
    if (descriptor_ < 0) {
        // With "abcd" current, "ab" only raises matched_ to 2; "cX" then differs, so diverge
        // writes the "ab" and "cX" follows. A piece reaching past the current end also differs,
        // because substr stops there.
        if (current_.substr(matched_, piece.size()) == piece) {
            matched_ += piece.size();
            return;
        }
        diverge();
    }
    writeOut(piece);
}

void CatalogFile::Replacement::diverge() {
    const std::string& real = file_.realPath();
    // The temporary file goes in the catalog's own folder, because a rename can't cross file
    // systems.
    const auto slash = real.find_last_of('/');
    std::string pattern = real.substr(0, slash + 1) + "." + real.substr(slash + 1) +
                          std::string(temporaryFileSuffix) + std::string(temporaryFileRandomLength, 'X');
    descriptor_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0) fail("Couldn't write");
    // Stored only once the file exists, so the destructor has nothing to unlink after a failed
    // creation.
    temporaryPath_ = pattern;
    // Held while the file lives, so another writer's clean-up can tell it from a dead write's.
    ::flock(descriptor_, LOCK_EX | LOCK_NB);
    writeOut(current_.substr(0, matched_));
}

void CatalogFile::Replacement::writeOut(std::string_view bytes) {
    const off_t start = written_;
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(descriptor_, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) fail("Couldn't write");
        // One call may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
        written_ += wrote;
    }
    // The disk starts on each piece as it comes, so the flush before the rename waits only for the
    // last ones. Only a hint: the flush still makes sure.
    ::sync_file_range(descriptor_, start, written_ - start, SYNC_FILE_RANGE_WRITE);
}

bool CatalogFile::Replacement::commit() {
    if (descriptor_ < 0) {
        // All pieces matched. If they cover the current text, nothing is touched and the answer is
        // false; if they stop early, say after 7 of 10 bytes, the new text is shorter and is
        // written out now.
        if (matched_ == current_.size()) return false;
        diverge();
    }
    struct stat status {};
    if (::stat(file_.realPath().c_str(), &status) != 0) fail("Couldn't write");
    // mkostemp makes the file private to its owner, so the catalog's permissions are copied over.
    // The flush must come before the rename, or a crash could leave the catalog's name on
    // incomplete contents.
    if (::fchmod(descriptor_, status.st_mode & 07777) != 0 || ::fsync(descriptor_) != 0)
        fail("Couldn't write");
    const int closing = descriptor_;
    // Cleared first, so the destructor doesn't close the descriptor again if close fails.
    descriptor_ = -1;
    if (::close(closing) != 0) fail("Couldn't write");
    if (::rename(temporaryPath_.c_str(), file_.realPath().c_str()) != 0) fail("Couldn't write");
    temporaryPath_.clear();
    // The rename itself reaches the disk with its folder.
    const std::string& real = file_.realPath();
    const int folder =
        ::open(real.substr(0, real.find_last_of('/') + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here isn't raised: the catalog has been replaced by now, while the message from
    // fail says it was left as it was.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// Reads errno, so it must be called straight after the call that failed.
void CatalogFile::Replacement::fail(const char* action) const {
    failCatalogIO(action, file_.path(), errno);
}

} // namespace lumo
