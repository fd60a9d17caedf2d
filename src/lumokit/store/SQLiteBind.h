#pragma once

#include "store/SQLite.h"

namespace lumo {

// Binds the values to the statement's parameters 1, 2, ... in order.
void bindSQLiteValues(sqlite3_stmt* statement, const SQLite::Values& values);

} // namespace lumo
