#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lumo {

// The thin wrapper over one SQLite connection. Every engine failure becomes LumoError::badData
// carrying the engine's own message. Not thread-safe by itself: its owner (LumoStore) serializes use.
class SQLite {
public:
    // Bytes bound as a BLOB rather than as text.
    struct Blob {
        std::string bytes;
        bool operator==(const Blob&) const = default;
    };

    // One value crossing the wrapper: integer, real, text or null; a Blob can be bound, but BLOBs
    // read as null (RowView::rawBlob reads them in place).
    class Value {
    public:
        Value() = default;
        Value(std::nullptr_t) {}
        Value(int64_t v) : v_(v) {}
        Value(int v) : v_(static_cast<int64_t>(v)) {}
        Value(double v) : v_(v) {}
        Value(std::string v) : v_(std::move(v)) {}
        Value(std::string_view v) : v_(std::string(v)) {}
        Value(const char* v) : v_(std::string(v)) {}
        Value(Blob v) : v_(std::move(v)) {}
        template <typename T>
        Value(const std::optional<T>& v) {
            if (v) *this = Value(*v);
        }

        bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
        // Integer as is, real truncated toward zero (clamped to the 64-bit range), else none.
        std::optional<int64_t> intValue() const;
        // Integer converted, real as is, else none.
        std::optional<double> doubleValue() const;
        // Text as is, else none. No reader turns text into a number.
        std::optional<std::string> textValue() const;

        const std::variant<std::monostate, int64_t, double, std::string, Blob>& raw() const { return v_; }
        bool operator==(const Value&) const = default;

    private:
        friend class SQLite; // refills a reused row's values in place
        std::variant<std::monostate, int64_t, double, std::string, Blob> v_;
    };

    using Values = std::vector<Value>;

    // One result row: column names as the engine reports them, with their values. A later column
    // of the same name replaces an earlier one.
    class Row {
    public:
        void set(std::string name, Value value);
        const Value& operator[](std::string_view name) const; // a missing column reads as null
        std::optional<int64_t> intValue(std::string_view name) const { return (*this)[name].intValue(); }
        std::optional<double> doubleValue(std::string_view name) const { return (*this)[name].doubleValue(); }
        std::optional<std::string> textValue(std::string_view name) const { return (*this)[name].textValue(); }
        size_t size() const { return columns_.size(); }

    private:
        friend class SQLite;
        // The entry of a column name, added with a null value when new.
        size_t slot(std::string_view name);

        std::vector<std::pair<std::string, Value>> columns_;
    };

    // One result row read where it stands, columns by position. A text is valid until the next row.
    // For long scans, where copying every value into a Row costs more than the query itself.
    class RowView {
    public:
        // As Value::intValue.
        std::optional<int64_t> intValue(int column) const;
        // As Value::doubleValue.
        std::optional<double> doubleValue(int column) const;
        // The bytes as stored, which need not be UTF-8; none unless the value is text.
        std::optional<std::string_view> rawText(int column) const;
        // The text as a Row hands it out: the stored bytes, or when they are not UTF-8 their repair,
        // kept in `repaired`; empty when the value is no text.
        std::string_view readableText(int column, std::string& repaired) const;
        // The bytes of a BLOB; none unless the value is a BLOB.
        std::optional<std::string_view> rawBlob(int column) const;

    private:
        friend class SQLite;
        explicit RowView(sqlite3_stmt* statement) : statement_(statement) {}
        sqlite3_stmt* statement_;
    };

    explicit SQLite(const std::string& path);
    // Opens an existing database file for reading only, as a further connection beside its owner's.
    struct ReadOnly {
        // For a connection that reads whole tables in order: runs of pages are read a block at a time.
        bool readsAhead = false;
    };
    SQLite(const std::string& path, ReadOnly);
    ~SQLite();
    SQLite(const SQLite&) = delete;
    SQLite& operator=(const SQLite&) = delete;

    // Runs one write; gives the connection's last inserted row id.
    int64_t run(std::string_view sql, const Values& values = {});
    // Reads every row, in the engine's order.
    std::vector<Row> query(std::string_view sql, const Values& values = {});
    // Streams rows to a callback without collecting them.
    void forEach(std::string_view sql, const Values& values, const std::function<void(const Row&)>& body);
    // Streams rows to a callback as views, without copying any value.
    void scan(std::string_view sql, const Values& values, const std::function<void(const RowView&)>& body);
    // Runs a script of statements without values; stops at the first failure.
    void exec(std::string_view sql);
    // Whether the table has a column of that name; false when there is no such table.
    bool hasColumn(const std::string& table, const std::string& column);
    // Rows changed by the last write.
    int64_t changes() const;
    bool inTransaction() const;
    // The database file's path; empty for an in-memory or temporary database.
    std::string path() const;

    // Runs the body inside BEGIN IMMEDIATE ... COMMIT; rolls back when it throws. Does not nest.
    template <typename Body>
    auto transaction(Body&& body) -> decltype(body()) {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                commit();
            } else {
                auto result = body();
                commit();
                return result;
            }
        } catch (...) {
            rollbackQuietly();
            throw;
        }
    }

    // Copies this connection's database into a new file at the path, creating its folders; never
    // overwrites a file.
    void backup(const std::string& path);

    sqlite3* handle() const { return db_; }

private:
    sqlite3_stmt* prepare(std::string_view sql, const Values& values);
    [[noreturn]] void fail() const;
    void commit();
    void rollbackQuietly() noexcept;

    sqlite3* db_ = nullptr;
};

} // namespace lumo
