#pragma once

#include "store/SQLite.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Writes one record's content object straight to its canonical text, column by column, with no
// tree in between. Members may be added in any order; the text lists them in canonical key order.
// JSON columns are only copied when added and rewritten by finish, so the reading thread can hand
// that work to others. Keys and fallbacks must outlive the writer's use (the export passes
// literals); keys must not repeat.
class SyncContentWriter {
public:
    void clear();

    // A text column as a string, anything else as null.
    void text(std::string_view key, const SQLite::Value& value);
    // A text read in place (SQLite::RowView::rawText) as a string, bytes that are not UTF-8 as U+FFFD;
    // none as null.
    void text(std::string_view key, std::optional<std::string_view> value);
    void string(std::string_view key, std::string_view value);
    void integer(std::string_view key, std::optional<int64_t> value);
    void real(std::string_view key, std::optional<double> value);
    // The time text, or null without a time.
    void time(std::string_view key, std::optional<double> secondsSince1970);
    void boolean(std::string_view key, bool value);
    // A JSON text column parsed (fragments allowed), else the fallback's text ("null", "[]").
    void json(std::string_view key, const SQLite::Value& value, std::string_view fallback);
    // The same for a text read in place, as stored; bytes that are not UTF-8 read as U+FFFD.
    void json(std::string_view key, std::optional<std::string_view> stored, std::string_view fallback);

    // The canonical text of the object written since the last clear.
    std::string finish();
    // The same written over `out`, whose buffer is reused.
    void finish(std::string& out);

private:
    struct Member {
        std::string_view key;
        size_t begin;
        size_t end;
        std::string_view jsonFallback; // set for a JSON column still held as stored
        bool storedJSON = false;
    };
    void close(std::string_view key, size_t begin) { members_.push_back({key, begin, values_.size(), {}, false}); }
    static void appendJSON(std::string& out, std::string_view stored, std::string_view fallback);

    std::string values_; // member values' texts, back to back
    std::vector<Member> members_;
};

} // namespace lumo
