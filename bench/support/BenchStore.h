#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::bench {

// The time the large store's checks and figures count back from (seconds since 1970).
constexpr double largeStoreNow = 1'750'000'000;

// The path of the large store (apps "app-0" to "app-19"; "app-0" has 1,000 keywords), generated on
// first use.
const std::string& largeStore();

// A store of 20 apps whose only bulk is `checks` keyword checks (200 per keyword, with ten top apps
// each), generated on first use into build/bench-cache/ and reused.
std::string checkStore(int64_t checks);

// The top-apps JSON of `count` checks, as the stores above hold it (ten apps each).
std::vector<std::string> topAppsTexts(int count, unsigned seed);

} // namespace lumo::bench
