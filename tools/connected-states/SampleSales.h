#pragma once

#include <string>

namespace lumo::testing {
class FakeAppStoreConnect;
}

namespace lumo::sample {

// The daily sales reports of the last 90 days as App Store Connect would send them, written from the
// sales the store at `databasePath` holds: the window reads those days again, and a day it finds no
// report for counts as a day without sales.
struct SampleSales {
    SampleSales() = delete;

    static void serve(testing::FakeAppStoreConnect& api, const std::string& databasePath);
};

} // namespace lumo::sample
