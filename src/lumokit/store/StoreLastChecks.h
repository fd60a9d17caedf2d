#pragma once

#include "store/SQLite.h"

#include <optional>
#include <string>

// Each app's newest check time (table app_last_checks), kept beside the checks, which stay the source
// of truth. A row is the app's newest check of any time (null without checks); triggers raise it as
// checks arrive and drop it when a write may have lowered it, whoever writes. An app without a row is
// read from its keywords' checks, one index lookup a keyword, until the next open fills the row in.
namespace lumo {

// At open: makes the table and its triggers, and fills in the apps without a row. Costs two small
// reads when every app has one.
void prepareLastChecks(SQLite& db);
// The app's row: its newest check of any time, or none when it has no checks; nothing when the app
// has no row to trust.
std::optional<std::optional<double>> keptLastCheck(SQLite& db, const std::string& appID);

} // namespace lumo
