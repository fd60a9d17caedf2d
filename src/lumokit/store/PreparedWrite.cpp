#include "store/PreparedWrite.h"

#include "store/SQLiteBind.h"
#include "store/StoreError.h"

#include <sqlite3.h>

namespace lumo {

PreparedWrite::PreparedWrite(SQLite& db, std::string_view sql) : db_(db.handle()) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement_);
        std::rethrow_exception(StoreError::of(db_));
    }
}

PreparedWrite::~PreparedWrite() {
    sqlite3_finalize(statement_);
}

void PreparedWrite::run(const SQLite::Values& values) {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    bindSQLiteValues(statement_, values);
    const int result = sqlite3_step(statement_);
    if (result != SQLITE_ROW && result != SQLITE_DONE) std::rethrow_exception(StoreError::of(db_));
}

} // namespace lumo
