#pragma once

#include "impact/VisibilityStatus.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo {

class AppStoreConnect;
class LumoStore;

// Brings one app's App Analytics into the store: every daily file of the engagement and downloads
// reports not read before. Unless forced, Apple is asked at most once per `interval` per app once
// engagement days are stored.
struct VisibilityRefresh {
    VisibilityRefresh() = delete;

    static constexpr double interval = 21'600;

    struct Result {
        VisibilityStatus status;
        // Lines of the files read that had too few fields and were left out.
        int64_t shortLines = 0;

        bool operator==(const Result&) const = default;
        // A sentence about the lines left out; none when there were none.
        std::optional<std::string> note() const;
    };

    // `app` is the store's app id, `ascID` App Store Connect's. Throws what the walk or the store
    // throws; files stored before a failure stay stored, and the next call walks again.
    static Result refresh(LumoStore& store, AppStoreConnect& asc, const std::string& app,
                          const std::string& ascID, bool force, double now);
};

} // namespace lumo
