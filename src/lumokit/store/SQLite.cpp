#include "store/SQLite.h"

#include "base/LumoError.h"
#include "base/PrivateFolders.h"
#include "base/Text.h"
#include "store/ReadAheadVFS.h"
#include "store/SQLiteBind.h"
#include "store/StoreError.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lumo {

namespace {

const SQLite::Value nullValue;

// Creates a new file readable and writable by its owner only, whatever the umask; the engine then
// opens it as it is rather than creating it with the process umask. Gives 0, or the error number
// (EEXIST when anything already exists at the path, a link included).
int createPrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const int narrowed = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    ::close(fd);
    return narrowed;
}

// Creates the folders above the database (0700 for new ones) and the file itself as 0600.
void prepareFile(const std::string& path) {
    try {
        createPrivateFolders(std::filesystem::path(path).parent_path());
    } catch (const std::filesystem::filesystem_error& error) {
        throw StoreError(*StoreError::sentence(SQLITE_CANTOPEN, error.code().value(), path));
    }
    createPrivateFile(path); // an existing database is opened as it is
}

// By default the engine gives each connection a block of 20 page buffers and writes a header into
// every one at the first read: opening a store touches 20 fresh pages of memory to read the few
// pages of its schema. Without the block each buffer is allocated when first needed. It also counts
// every allocation under a process-wide lock, for statistics nothing here reads: reading a store's
// schema makes well over a thousand of them. The engine takes settings only before its first use,
// so this runs ahead of the first open.
void configureSQLiteOnce() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

// Why the database at the path couldn't be opened, with what to do about it; every failure to open
// names the file.
StoreError openFailure(sqlite3* db, int result, const std::string& path) {
    const int code = db != nullptr ? sqlite3_extended_errcode(db) : result;
    const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    return StoreError(StoreError::sentence(code, system, path)
                          .value_or(*StoreError::sentence(SQLITE_CANTOPEN, system, path)));
}

} // namespace

std::optional<int64_t> SQLite::Value::intValue() const {
    if (auto v = std::get_if<int64_t>(&v_)) return *v;
    if (auto v = std::get_if<double>(&v_)) {
        if (std::isnan(*v)) return std::nullopt;
        if (*v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
        if (*v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(*v);
    }
    return std::nullopt;
}

std::optional<double> SQLite::Value::doubleValue() const {
    if (auto v = std::get_if<int64_t>(&v_)) return static_cast<double>(*v);
    if (auto v = std::get_if<double>(&v_)) return *v;
    return std::nullopt;
}

std::optional<std::string> SQLite::Value::textValue() const {
    if (auto v = std::get_if<std::string>(&v_)) return *v;
    return std::nullopt;
}

void SQLite::Row::set(std::string name, Value value) {
    for (auto& column : columns_) {
        if (column.first == name) {
            column.second = std::move(value);
            return;
        }
    }
    columns_.emplace_back(std::move(name), std::move(value));
}

size_t SQLite::Row::slot(std::string_view name) {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].first == name) return i;
    columns_.emplace_back(std::string(name), Value());
    return columns_.size() - 1;
}

const SQLite::Value& SQLite::Row::operator[](std::string_view name) const {
    for (const auto& column : columns_)
        if (column.first == name) return column.second;
    return nullValue;
}

SQLite::SQLite(const std::string& path) {
    if (path != ":memory:") prepareFile(path);
    configureSQLiteOnce();
    sqlite3* db = nullptr;
    // The owner serializes every use, so the engine's own lock on each call would only cost time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (const int opened = sqlite3_open_v2(path.c_str(), &db, flags, nullptr); opened != SQLITE_OK) {
        const StoreError error = openFailure(db, opened, path);
        sqlite3_close_v2(db);
        throw error;
    }
    db_ = db;
    try {
        sqlite3_busy_timeout(db_, 5000);
        // WAL with NORMAL sync: a commit never waits for a disk flush, and the file stays consistent.
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

SQLite::SQLite(const std::string& path, ReadOnly options) {
    configureSQLiteOnce();
    sqlite3* db = nullptr;
    const char* vfs = options.readsAhead ? ReadAheadVFS::name() : nullptr;
    if (const int opened =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, vfs);
        opened != SQLITE_OK) {
        const StoreError error = openFailure(db, opened, path);
        sqlite3_close_v2(db);
        throw error;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, 5000);
}

SQLite::~SQLite() {
    sqlite3_close_v2(db_);
}

void SQLite::fail() const {
    std::rethrow_exception(StoreError::of(db_));
}

sqlite3_stmt* SQLite::prepare(std::string_view sql, const Values& values) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail();
    }
    bindSQLiteValues(statement, values);
    return statement;
}

void bindSQLiteValues(sqlite3_stmt* statement, const SQLite::Values& values) {
    int index = 1;
    for (const auto& value : values) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    sqlite3_bind_null(statement, index);
                else if constexpr (std::is_same_v<T, int64_t>)
                    sqlite3_bind_int64(statement, index, v);
                else if constexpr (std::is_same_v<T, double>)
                    sqlite3_bind_double(statement, index, v);
                else if constexpr (std::is_same_v<T, SQLite::Blob>)
                    sqlite3_bind_blob64(statement, index, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
                // Bound by byte length so a text with an embedded NUL is kept whole.
                else
                    sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            },
            value.raw());
        ++index;
    }
}

int64_t SQLite::run(std::string_view sql, const Values& values) {
    sqlite3_stmt* statement = prepare(sql, values);
    const int result = sqlite3_step(statement);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        const std::exception_ptr error = StoreError::of(db_);
        sqlite3_finalize(statement);
        std::rethrow_exception(error);
    }
    sqlite3_finalize(statement);
    return sqlite3_last_insert_rowid(db_);
}

std::optional<int64_t> SQLite::RowView::intValue(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(statement_, column)).intValue();
    default:
        return std::nullopt;
    }
}

std::optional<double> SQLite::RowView::doubleValue(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    default:
        return std::nullopt;
    }
}

std::optional<std::string_view> SQLite::RowView::rawText(int column) const {
    if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) return std::nullopt;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::string_view SQLite::RowView::readableText(int column, std::string& repaired) const {
    const auto text = rawText(column);
    if (!text) return {};
    if (Text::isValidUTF8(*text)) return *text;
    repaired = Text::repairedUTF8(*text);
    return repaired;
}

std::optional<std::string_view> SQLite::RowView::rawBlob(int column) const {
    if (sqlite3_column_type(statement_, column) != SQLITE_BLOB) return std::nullopt;
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    return std::string_view(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

void SQLite::scan(std::string_view sql, const Values& values,
                  const std::function<void(const RowView&)>& body) {
    sqlite3_stmt* statement = prepare(sql, values);
    const RowView view(statement);
    int result;
    try {
        while ((result = sqlite3_step(statement)) == SQLITE_ROW)
            body(view);
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
    if (result != SQLITE_DONE) {
        const std::exception_ptr error = StoreError::of(db_);
        sqlite3_finalize(statement);
        std::rethrow_exception(error);
    }
    sqlite3_finalize(statement);
}

void SQLite::forEach(std::string_view sql, const Values& values,
                     const std::function<void(const Row&)>& body) {
    // One row object is refilled for every result row, so long results cost no allocation per row.
    Row row;
    std::vector<size_t> slots;
    scan(sql, values, [&](const RowView& view) {
        sqlite3_stmt* statement = view.statement_;
        const int columns = sqlite3_column_count(statement);
        if (slots.empty())
            for (int i = 0; i < columns; ++i)
                slots.push_back(row.slot(sqlite3_column_name(statement, i)));
        for (int i = 0; i < columns; ++i) {
            auto& value = row.columns_[slots[static_cast<size_t>(i)]].second.v_;
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                value = static_cast<int64_t>(sqlite3_column_int64(statement, i));
                break;
            case SQLITE_FLOAT:
                value = sqlite3_column_double(statement, i);
                break;
            case SQLITE_TEXT: {
                const std::string_view text = *view.rawText(i);
                // Bytes that are not UTF-8 read as U+FFFD, so every text handed out can be written
                // into JSON.
                if (!Text::isValidUTF8(text))
                    value = Text::repairedUTF8(text);
                else if (auto* reused = std::get_if<std::string>(&value))
                    reused->assign(text);
                else
                    value.emplace<std::string>(text);
                break;
            }
            default:
                value = std::monostate{};
                break;
            }
        }
        body(row);
    });
}

std::vector<SQLite::Row> SQLite::query(std::string_view sql, const Values& values) {
    std::vector<Row> rows;
    forEach(sql, values, [&](const Row& row) { rows.push_back(row); });
    return rows;
}

void SQLite::exec(std::string_view sql) {
    const std::string script(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        std::rethrow_exception(
            StoreError::of(sqlite3_extended_errcode(db_), sqlite3_system_errno(db_), path(), text));
    }
}

bool SQLite::hasColumn(const std::string& table, const std::string& column) {
    for (const auto& row : query("PRAGMA table_info(" + table + ")"))
        if (row.textValue("name") == column) return true;
    return false;
}

int64_t SQLite::changes() const {
    return sqlite3_changes64(db_);
}

bool SQLite::inTransaction() const {
    return sqlite3_get_autocommit(db_) == 0;
}

std::string SQLite::path() const {
    const char* file = sqlite3_db_filename(db_, "main");
    return file ? file : "";
}

void SQLite::commit() {
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::exception_ptr error = StoreError::of(db_);
        rollbackQuietly();
        std::rethrow_exception(error);
    }
}

void SQLite::rollbackQuietly() noexcept {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SQLite::backup(const std::string& path) {
    // A copy of the database is as private as the database: 0600 in 0700 folders.
    createPrivateFolders(std::filesystem::path(path).parent_path());
    if (const int created = createPrivateFile(path); created == EEXIST)
        throw LumoError::badData("Backup file already exists: " + path);
    else if (created != 0)
        throw LumoError::badData("Can't create backup at " + path);
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(path.c_str(), &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(copy);
        ::unlink(path.c_str());
        throw LumoError::badData("Can't create backup at " + path);
    }
    // A copy that failed half way is removed, so it can't be taken for a good one.
    const auto discardCopy = [&] {
        sqlite3_close_v2(copy);
        ::unlink(path.c_str());
    };
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    if (!backup) {
        const LumoError error = LumoError::badData(std::string("Backup failed: ") + sqlite3_errmsg(copy));
        discardCopy();
        throw error;
    }
    const int result = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (result != SQLITE_DONE) {
        const std::exception_ptr error =
            StoreError::of(result, sqlite3_system_errno(copy), path,
                           "Backup failed (" + std::to_string(result) + "): " + sqlite3_errmsg(copy));
        discardCopy();
        std::rethrow_exception(error);
    }
    sqlite3_close_v2(copy);
}

} // namespace lumo
