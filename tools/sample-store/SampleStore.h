#pragma once

#include "store/ListingText.h"

#include <string>

namespace lumo::sample {

// The busiest app of the sample store, the one with a year of data.
constexpr const char* busiestApp = "chess";

// The busiest app's main-language texts as App Store Connect holds them: what its main-language
// draft was written against. They live in App Store Connect, not in the store, so a picture that
// sets the draft against them fills them in itself.
ListingText liveMainListing();

// Writes a realistic store at the path (which must not exist yet): several apps, one of them with a
// year of data counted back from `now` (seconds since 1970), so its newest checks are fresh and
// nothing is due, and its String Catalog and screenshots in a folder beside the store (drawn, so a
// QGuiApplication must exist). The same `now` always gives the same store.
void writeSampleStore(const std::string& path, double now);

} // namespace lumo::sample
