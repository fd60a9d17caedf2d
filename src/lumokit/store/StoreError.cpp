/*
 * Turns SQLite failures into errors a person can act on. The connection form of StoreError::of
 * reads the engine's error state and passes it to the other form, which goes by the primary result
 * code: damage first, then whatever sentence() has words for, then a LumoError with the engine's
 * message. The texts name the database's path and still read well when it is empty.
 */
#include "store/StoreError.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sqlite3.h>

namespace lumo {

namespace {

std::string databaseAt(const std::string& path) {
    return path.empty() ? "Lumo's database" : "Lumo's database at " + path;
}

std::string diskHolding(const std::string& path) {
    return path.empty() ? "The disk holding Lumo's database" : "The disk holding " + path;
}

// A database path (LUMO_DB's, say) that names a folder.
bool isFolder(const std::string& path) {
    std::error_code error;
    // The error_code form doesn't throw, so a path that can't be looked up counts as no folder.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

} // namespace

std::exception_ptr StoreError::of(sqlite3* db) {
    const char* file = sqlite3_db_filename(db, "main");
    // The connection keeps only its latest error, so this has to run before another call is made
    // on it.
    return of(sqlite3_extended_errcode(db), sqlite3_system_errno(db), file ? file : "", sqlite3_errmsg(db));
}

std::exception_ptr StoreError::of(int resultCode, int systemError, const std::string& path,
                                  const std::string& message) {
    // Extended codes carry the primary one in their low byte: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR.
    const int primary = resultCode & 0xff;
    // Handled before sentence(), which knows the same two codes but returns only text, so the
    // damage flag would be lost.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return std::make_exception_ptr(damaged(path));
    if (const auto text = sentence(resultCode, systemError, path))
        return std::make_exception_ptr(StoreError(*text));
    return std::make_exception_ptr(LumoError::badData(message));
}

StoreError StoreError::damaged(const std::string& path) {
    return StoreError(databaseAt(path) + " is damaged or isn't a Lumo database. Restore a backup of it, or "
                                         "move it aside so Lumo starts a new one.",
                      true);
}

std::optional<std::string> StoreError::sentence(int resultCode, int systemError, const std::string& path) {
    // The system's error number is only the cause of an I/O failure; after others it may be stale.
    const bool io = (resultCode & 0xff) == SQLITE_IOERR;
    // A full disk or quota can surface as a failed write; recoding it sends it to the advice about
    // freeing space.
    if (io && (systemError == ENOSPC || systemError == EDQUOT)) resultCode = SQLITE_FULL;
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return diskHolding(path) + " is full. Free some space on it, then try again.";
    case SQLITE_READONLY:
        return databaseAt(path) +
               " is read-only. Make the file and its folder writable for you, then try again.";
    case SQLITE_CANTOPEN:
        // If /data/lumo is a folder, the suggested name is /data/lumo/Lumo.sqlite.
        if (isFolder(path))
            return "Lumo can't open its database at " + path +
                   ": that is a folder, not a file. Name a database file (such as " +
                   (std::filesystem::path(path) / "Lumo.sqlite").string() + "), then try again.";
        return "Lumo can't open its database" + (path.empty() ? "" : " at " + path) +
               ". Check that its folder exists and that you may write to it, then try again.";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return databaseAt(path) + " may not be used by Lumo. Check the file's permissions, then try again.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return databaseAt(path) +
               " is busy: another Lumo window or agent's server is writing to it. Try again in a moment.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return damaged(path).description();
    case SQLITE_IOERR:
        return "Lumo couldn't read or write its database" + (path.empty() ? "" : " at " + path) +
               (systemError != 0 ? " (" + std::string(std::strerror(systemError)) + ")" : "") +
               ". Check the disk, then try again.";
    default:
        return std::nullopt;
    }
}

} // namespace lumo
