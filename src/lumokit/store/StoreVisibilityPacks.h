#pragma once

#include "store/SQLite.h"
#include "store/VisibilityRow.h"

#include <string>
#include <vector>

// The analytics rows packed per app and day (table visibility_packs, one VisibilityPack each), kept
// beside visibility_rows, which stay the source of truth. Triggers on visibility_rows mark every day
// a write touches in visibility_stale, whoever writes; a marked day's pack is not trusted until it is
// rebuilt, so reads of a range holding one take the plain rows.
namespace lumo {

// At open: makes the tables and triggers (marking every stored day the first time) and rebuilds the
// marked days. Costs two small reads when nothing is marked.
void prepareVisibilityPacks(SQLite& db);
// Rebuilds the packs of the marked days and clears the marks; inside the caller's transaction.
void rebuildStaleVisibilityPacks(SQLite& db);
// One row per day, territory and source from the first to the last day (both included), joining both
// reports' counts, ordered by day, territory and source.
std::vector<VisibilityRow> packedVisibilityRows(SQLite& db, const std::string& appID, const std::string& firstDay,
                                                const std::string& lastDay);
// The same rows read from visibility_rows, appended.
void appendPlainVisibilityRows(SQLite& db, const std::string& appID, const std::string& firstDay,
                               const std::string& lastDay, std::vector<VisibilityRow>& rows);

} // namespace lumo
