#pragma once

#include "apptext/FileBytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// A String Catalog file as this program reads and rewrites it.
//
// Only ".xcstrings" files are ever written, never through a symbolic link that leads out of the
// folder holding the path; the window and an agent's server may write the same catalog at once, so
// every rewrite runs under an exclusive lock keyed by the catalog's real path, reads the file under
// that lock, and replaces it atomically (a temporary file beside it, flushed to disk, renamed over
// it, with the old file's mode), so a crash mid-write leaves the old file whole.
class CatalogFile {
public:
    // Larger files are refused: catalogs are at most a few megabytes.
    static constexpr std::size_t maximumSize = std::size_t{512} << 20;

    // Which file a path led to and which version of it: its device and inode, size, modification
    // time and change time. A file replaced or written since has another stamp, even when the
    // writer put the modification time back (cp -p, tar, touch -r): no program sets the change
    // time.
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t changedSeconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };

    // The file's bytes, and (when asked) the stamp of the file they were read from. Throws
    // LumoError::notFound "No String Catalog at <path>" when the path is not a readable regular
    // file, and LumoError::badData when it is over the size limit.
    static FileBytes read(const std::string& path, Stamp* stamp = nullptr);
    // The stamp of the file at the path now; none when there is no such file.
    static std::optional<Stamp> stamp(const std::string& path);

    // A catalog that may be rewritten: throws LumoError::badData naming the path when the path does
    // not end in ".xcstrings", names a folder or anything but a regular file, or is a symbolic link
    // to a place outside the folder that holds it; LumoError::notFound when there is no such file.
    static CatalogFile forWriting(const std::string& path);

    // Rewrites the catalog at the path with the bytes, under its lock; unchanged bytes leave the
    // file alone. Throws as forWriting does, or when the file can't be written.
    static void replace(const std::string& path, std::string_view bytes);

    // The path as the caller named it, and the file it leads to (symbolic links resolved).
    const std::string& path() const noexcept { return path_; }
    const std::string& realPath() const noexcept { return realPath_; }

    // The file's exclusive lock, shared with every process of this program, held while it lives.
    class Lock {
    public:
        explicit Lock(const CatalogFile& file);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        int descriptor_ = -1;
    };

    // The new content of the file, written piece by piece. Bytes equal to the file's current ones
    // are only compared; the first difference starts a temporary file beside it. `commit` renames
    // it over the file (keeping the file's mode), or does nothing at all when nothing differed.
    // Made under the file's lock, it first removes what writes killed part-way left beside it.
    class Replacement {
    public:
        Replacement(const CatalogFile& file, std::string_view current);
        ~Replacement();
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

        void write(std::string_view piece);
        // True when the file was replaced, false when the content was the same.
        bool commit();

    private:
        void removeLeftovers() const;
        void diverge();
        void writeOut(std::string_view bytes);
        [[noreturn]] void fail(const char* action) const;

        const CatalogFile& file_;
        std::string_view current_;
        std::size_t matched_ = 0; // bytes compared equal while no temporary file exists
        std::string temporaryPath_;
        int descriptor_ = -1;
        int64_t written_ = 0; // bytes in the temporary file
    };

private:
    CatalogFile(std::string path, std::string realPath)
        : path_(std::move(path)), realPath_(std::move(realPath)) {}

    std::string path_;
    std::string realPath_;
};

} // namespace lumo
