#pragma once

#include <string>

namespace lumo::sample {

// The busiest app of the sample store, the one with a year of data.
constexpr const char* busiestApp = "chess";

// Writes a realistic store at the path (which must not exist yet): several apps, one of them with a
// year of data counted back from `now` (seconds since 1970), so its newest checks are fresh and
// nothing is due, and its String Catalog and screenshots in a folder beside the store (drawn, so a
// QGuiApplication must exist). The same `now` always gives the same store.
void writeSampleStore(const std::string& path, double now);

} // namespace lumo::sample
