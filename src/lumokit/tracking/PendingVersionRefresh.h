#pragma once

#include "store/ASCVersion.h"
#include "store/PendingVersion.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

class AppStoreConnect;
class Tracker;

// Reads an app's App Store versions from App Store Connect: keeps the one not live yet as the app's
// PendingVersion, and records the release of a version seen going live.
struct PendingVersionRefresh {
    PendingVersionRefresh() = delete;

    // What one read of an app's versions found: the newest version when it is not live yet, and the
    // newest live version.
    struct Pick {
        std::optional<PendingVersion> pending;
        std::optional<ASCVersion> live;
    };

    // The first page (up to 20) of the app's App Store versions, with whether each has a build.
    // The id must be App Store Connect's numeric app id; any other text throws LumoError::badData.
    static std::vector<ASCVersion> fetchVersions(AppStoreConnect& asc, const std::string& ascAppID);
    // A total order, newest first: versions with creation dates before those without, dates newest
    // first, then version numbers highest first (digit runs compare as numbers: 2.10 before 2.9).
    static bool newestFirst(const ASCVersion& a, const ASCVersion& b);
    // Looks only at the iOS versions when there are any, else at the newest version's platform.
    static Pick pick(const std::vector<ASCVersion>& versions, double now);
    // Reads the app's versions, keeps the pending one in the app's settings, and records the release
    // of a version that an earlier read saw pending and that is now live. True when, by its end, a
    // release of the newly live version is recorded; false when there is nothing to read, nothing
    // live, the release was known before, or no date was found.
    static bool refresh(const std::string& appID, double now, Tracker& tracker);
};

} // namespace lumo
