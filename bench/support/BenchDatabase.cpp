/*
 * Hands out the path of a generated SQLite file, building it only when the cache lacks it.
 * LumoStore first lays down the schema and closes, then a plain connection goes to the callback,
 * which can insert rows through Statement. A failed exec, prepare or step throws before the
 * rename, so only the partial file stays behind, and the next attempt deletes it.
 */
#include "support/BenchDatabase.h"

#include "store/LumoStore.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace lumo::bench {

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message is SQLite's own allocation, so it is copied before being freed and thrown.
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

Statement::Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

Statement& Statement::bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed.
    sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind(int index, double value) {
    sqlite3_bind_double(statement_, index, value);
    return *this;
}

Statement& Statement::bind(int index, int64_t value) {
    sqlite3_bind_int64(statement_, index, value);
    return *this;
}

Statement& Statement::bindNull(int index) {
    sqlite3_bind_null(statement_, index);
    return *this;
}

void Statement::run() {
    if (sqlite3_step(statement_) != SQLITE_DONE) throw std::runtime_error("insert failed");
    // A reset keeps the bound values: a parameter not bound again repeats the previous row's
    // value, so empty columns need bindNull.
    sqlite3_reset(statement_);
}

namespace {

// Reads the file through once, so that timed runs read from memory (as the peers' inputs are) and
// not from a disk whose pages the cache may have dropped since the file was made.
const std::string& readThrough(const std::string& file) {
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        std::vector<char> chunk(1 << 20);
        // A short read ends the loop: a file of 2.5 MiB takes two full chunks and one half chunk.
        while (std::fread(chunk.data(), 1, chunk.size(), in) == chunk.size()) {}
        std::fclose(in);
    }
    return file;
}

} // namespace

std::string cachedDatabase(const std::string& name, const std::function<void(sqlite3*)>& fill) {
    // Goes up two levels from the executable: build/bench/program gives build, whatever the
    // working directory.
    const auto buildFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    const std::string file = (buildFolder / "bench-cache" / name).string();
    if (std::filesystem::exists(file)) return readThrough(file);
    std::fprintf(stderr, "Generating %s (once)...\n", file.c_str());
    const std::string partial = file + ".partial";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(partial + suffix);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    { lumo::LumoStore created(partial); }
    sqlite3* db = nullptr;
    sqlite3_open(partial.c_str(), &db);
    exec(db, "PRAGMA synchronous=OFF; BEGIN");
    fill(db);
    // Moves pages still in the write-ahead log into the main file, because only that file is
    // renamed.
    exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    std::filesystem::rename(partial, file);
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(partial + suffix);
    return file;
}

} // namespace lumo::bench
