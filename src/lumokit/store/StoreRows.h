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
// A row of checks; the term and country are its keyword's.
KeywordCheck checkFromRow(const SQLite::Row& row, const std::string& term, const std::string& country);
AdsPopularity adsPopularityFromRow(const SQLite::Row& row);

} // namespace lumo
