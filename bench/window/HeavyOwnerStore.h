#pragma once

#include <string>

namespace lumo::bench {

// What a heavy owner's store holds beside the sample's: apps shaped like the sample's busiest one
// (its 2,000 keywords with their weekly checks, a year of sales and visibility rows, its releases,
// drafts, reviews and settings), and from fifty times on a second year of checks and sales.
struct HeavyOwnerShape {
    int busyApps = 1; // the busiest app and its copies
    int years = 1;

    // `times` the sample's keywords and checks: ten gives 10 busy apps over a year (20,029 keywords,
    // 1.04 M checks), fifty 25 over two years (50,029 keywords, 5.2 M checks).
    static HeavyOwnerShape times(int times);
};

// Writes the sample store at `path` (which must not exist yet), counted back from `now`, then grows
// it to the shape with SQL on that store, and opens it once through the store so that it is ready
// as the store leaves it (visibility packs built). Needs a QGuiApplication, as the sample does.
void writeHeavyOwnerStore(const std::string& path, const HeavyOwnerShape& shape, double now);

} // namespace lumo::bench
