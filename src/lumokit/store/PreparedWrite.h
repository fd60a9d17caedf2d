#pragma once

#include "store/SQLite.h"

#include <string_view>

namespace lumo {

// One write statement prepared once and run for many rows, where preparing it for every row would
// cost more than the write. Used on its connection's thread, inside the caller's transaction.
class PreparedWrite {
public:
    PreparedWrite(SQLite& db, std::string_view sql);
    ~PreparedWrite();
    PreparedWrite(const PreparedWrite&) = delete;
    PreparedWrite& operator=(const PreparedWrite&) = delete;

    // Runs the write with these values alone (parameters not given are null).
    void run(const SQLite::Values& values);

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace lumo
