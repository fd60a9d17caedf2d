#pragma once

#include <string>

#include "store/AdsPopularity.h"
#include "store/KeywordCheck.h"
#include "store/SQLite.h"
#include "store/TrackedKeyword.h"

// Row decoders shared by the store's areas. A missing or mistyped column reads with the default
// each record gives it.
namespace lumo {

TrackedKeyword keywordFromRow(const SQLite::Row& row);
// The columns a check is read from, in the order checkFromView takes them.
inline constexpr const char* checkColumns =
    "checked_at, rank, result_count, popularity, difficulty, top_apps, rival_ranks";
// The same with the lists left out: they read as none.
inline constexpr const char* checkFigureColumns =
    "checked_at, rank, result_count, popularity, difficulty, NULL, NULL";
// A row of checks whose checkColumns start at `first`, read in place; the term and country are its
// keyword's.
KeywordCheck checkFromView(const SQLite::RowView& row, int first, const std::string& term,
                           const std::string& country);
AdsPopularity adsPopularityFromRow(const SQLite::Row& row);

} // namespace lumo
