#include "store/ReadAheadVFS.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace lumo {

namespace {

// A run of table leaves per call, small beside a reader's page cache. Each call into the kernel
// costs far more than copying a page, so the engine's one call per page is most of its read time.
constexpr int readAheadBytes = 64 * 1024;

// The engine allocates this, with the engine's own file right behind it, for every file it opens.
struct ReadAheadFile {
    sqlite3_file base; // first: what the engine sees
    sqlite3_file* real;
    bool mainDatabase;
    char* block;
    sqlite3_int64 blockStart;
    int blockLength;
    sqlite3_int64 lastEnd; // where the last read ended; -1 after the block was dropped
};

ReadAheadFile& aheadFile(sqlite3_file* file) { return *reinterpret_cast<ReadAheadFile*>(file); }
sqlite3_file* realFile(sqlite3_file* file) { return aheadFile(file).real; }
sqlite3_vfs* realVFS(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// Another transaction may see other bytes in the file: what was read ahead is not reused.
sqlite3_file* dropBlock(sqlite3_file* file) {
    ReadAheadFile& ahead = aheadFile(file);
    ahead.blockLength = 0;
    ahead.lastEnd = -1;
    return ahead.real;
}

int readThrough(ReadAheadFile& file, void* out, int amount, sqlite3_int64 offset) {
    return file.real->pMethods->xRead(file.real, out, amount, offset);
}

// Reads a block from `offset` and serves the first `amount` bytes of it; reads only what was asked
// where the file ends within it or the block cannot be had.
int readBlock(ReadAheadFile& file, void* out, int amount, sqlite3_int64 offset) {
    sqlite3_int64 size = 0;
    if (file.real->pMethods->xFileSize(file.real, &size) != SQLITE_OK || size - offset <= amount)
        return readThrough(file, out, amount, offset);
    if (file.block == nullptr) file.block = static_cast<char*>(sqlite3_malloc(readAheadBytes));
    if (file.block == nullptr) return readThrough(file, out, amount, offset);
    const int length = static_cast<int>(std::min<sqlite3_int64>(readAheadBytes, size - offset));
    if (file.real->pMethods->xRead(file.real, file.block, length, offset) != SQLITE_OK) {
        file.blockLength = 0;
        return readThrough(file, out, amount, offset);
    }
    file.blockStart = offset;
    file.blockLength = length;
    std::memcpy(out, file.block, static_cast<size_t>(amount));
    return SQLITE_OK;
}

int aheadRead(sqlite3_file* handle, void* out, int amount, sqlite3_int64 offset) {
    ReadAheadFile& file = aheadFile(handle);
    const bool next = offset == file.lastEnd;
    file.lastEnd = offset + amount;
    if (file.blockLength > 0 && offset >= file.blockStart &&
        offset + amount <= file.blockStart + file.blockLength) {
        std::memcpy(out, file.block + (offset - file.blockStart), static_cast<size_t>(amount));
        return SQLITE_OK;
    }
    // A read that jumps is the engine looking something up: only a run is worth reading ahead.
    if (!file.mainDatabase || !next || amount >= readAheadBytes) return readThrough(file, out, amount, offset);
    return readBlock(file, out, amount, offset);
}

int aheadClose(sqlite3_file* handle) {
    ReadAheadFile& file = aheadFile(handle);
    sqlite3_free(file.block);
    file.block = nullptr;
    return file.real->pMethods->xClose(file.real);
}

const sqlite3_io_methods aheadMethods = {
    3,
    aheadClose,
    aheadRead,
    [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xWrite(real, data, amount, offset);
    },
    [](sqlite3_file* f, sqlite3_int64 size) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xTruncate(real, size);
    },
    [](sqlite3_file* f, int flags) { return realFile(f)->pMethods->xSync(realFile(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return realFile(f)->pMethods->xFileSize(realFile(f), size); },
    [](sqlite3_file* f, int level) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xLock(real, level);
    },
    [](sqlite3_file* f, int level) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xUnlock(real, level);
    },
    [](sqlite3_file* f, int* out) { return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return realFile(f)->pMethods->xFileControl(realFile(f), op, arg); },
    [](sqlite3_file* f) { return realFile(f)->pMethods->xSectorSize(realFile(f)); },
    [](sqlite3_file* f) { return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f)); },
    [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xShmMap(real, region, size, extend, out);
    },
    // A read transaction in WAL mode starts and ends with a lock on the shared index.
    [](sqlite3_file* f, int offset, int count, int flags) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xShmLock(real, offset, count, flags);
    },
    [](sqlite3_file* f) { realFile(f)->pMethods->xShmBarrier(realFile(f)); },
    [](sqlite3_file* f, int deleteFlag) {
        sqlite3_file* real = dropBlock(f);
        return real->pMethods->xShmUnmap(real, deleteFlag);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return realFile(f)->pMethods->xFetch(realFile(f), offset, amount, out);
    },
    [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return realFile(f)->pMethods->xUnfetch(realFile(f), offset, page);
    },
};

int aheadOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* handle, int flags, int* outFlags) {
    auto* file = new (handle) ReadAheadFile{};
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->lastEnd = -1;
    const int result = realVFS(vfs)->xOpen(realVFS(vfs), name, file->real, flags, outFlags);
    if (file->real->pMethods == nullptr) return result == SQLITE_OK ? SQLITE_CANTOPEN : result;
    // Every method is passed on, so the engine's file must have them all (its own always does).
    if (file->real->pMethods->iVersion < 3) {
        file->real->pMethods->xClose(file->real);
        return SQLITE_CANTOPEN;
    }
    file->base.pMethods = &aheadMethods;
    return result;
}

sqlite3_vfs* registeredVFS() {
    sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    if (real == nullptr) return nullptr;
    static sqlite3_vfs layer = {
        std::min(real->iVersion, 2),
        static_cast<int>(sizeof(ReadAheadFile)) + real->szOsFile,
        real->mxPathname,
        nullptr,
        "lumo-read-ahead",
        real,
        aheadOpen,
        [](sqlite3_vfs* v, const char* name, int syncDir) { return realVFS(v)->xDelete(realVFS(v), name, syncDir); },
        [](sqlite3_vfs* v, const char* name, int flags, int* out) {
            return realVFS(v)->xAccess(realVFS(v), name, flags, out);
        },
        [](sqlite3_vfs* v, const char* name, int size, char* out) {
            return realVFS(v)->xFullPathname(realVFS(v), name, size, out);
        },
        [](sqlite3_vfs* v, const char* name) { return realVFS(v)->xDlOpen(realVFS(v), name); },
        [](sqlite3_vfs* v, int size, char* out) { realVFS(v)->xDlError(realVFS(v), size, out); },
        [](sqlite3_vfs* v, void* library, const char* symbol) { return realVFS(v)->xDlSym(realVFS(v), library, symbol); },
        [](sqlite3_vfs* v, void* library) { realVFS(v)->xDlClose(realVFS(v), library); },
        [](sqlite3_vfs* v, int size, char* out) { return realVFS(v)->xRandomness(realVFS(v), size, out); },
        [](sqlite3_vfs* v, int microseconds) { return realVFS(v)->xSleep(realVFS(v), microseconds); },
        [](sqlite3_vfs* v, double* out) { return realVFS(v)->xCurrentTime(realVFS(v), out); },
        [](sqlite3_vfs* v, int size, char* out) { return realVFS(v)->xGetLastError(realVFS(v), size, out); },
        [](sqlite3_vfs* v, sqlite3_int64* out) { return realVFS(v)->xCurrentTimeInt64(realVFS(v), out); },
        nullptr,
        nullptr,
        nullptr,
    };
    return sqlite3_vfs_register(&layer, 0) == SQLITE_OK ? &layer : nullptr;
}

} // namespace

const char* ReadAheadVFS::name() {
    static sqlite3_vfs* const layer = registeredVFS();
    return layer == nullptr ? nullptr : layer->zName;
}

} // namespace lumo
