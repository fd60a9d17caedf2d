#pragma once

#include "impact/VisibilityStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
        // Why each file that couldn't be read was left for the next walk, one sentence a file.
        std::vector<std::string> unreadFiles;

        bool operator==(const Result&) const = default;
        // Sentences about the lines and files left out; none when nothing was.
        std::optional<std::string> note() const;
    };

    // `app` is the store's app id, `ascID` App Store Connect's. A daily file whose content can't be
    // read is left unread with its reason and the walk goes on. Throws what else the walk or the
    // store throws; files stored before a failure stay stored, and the next call walks again.
    static Result refresh(LumoStore& store, AppStoreConnect& asc, const std::string& app,
                          const std::string& ascID, bool force, double now);
};

} // namespace lumo
