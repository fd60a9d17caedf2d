#pragma once

#include "sync/SyncReports.h"

#include <optional>
#include <string>

namespace lumo {

// The sync controller's one-line outcomes of a push, a restore and a comparison.
struct SyncStatusTexts {
    SyncStatusTexts() = delete;

    struct Outcome {
        std::optional<std::string> status;
        bool failed = false;
        bool operator==(const Outcome&) const = default;
    };

    static constexpr const char* syncing = "Syncing…";
    static constexpr const char* restoring = "Restoring records from Vantor…";
    static constexpr const char* comparing = "Comparing with Vantor…";
    static constexpr const char* openingSignIn = "Opening Vantor sign-in…";
    static constexpr const char* signedOut = "Signed out. Your data on this computer is unchanged.";

    static std::string signedIn(const std::optional<std::string>& workspaceName);
    static std::string signInFailed(const std::string& reason);
    static std::string syncStopped(const std::string& reason);
    static std::string compareFailed(const std::string& reason);
    // The count of what waits to sync failed; the last count stays on show.
    static std::string countFailed(const std::string& reason);

    // Refused records win over quiet; a quiet push otherwise says nothing.
    static Outcome pushed(const SyncPushReport& report, bool quiet);
    static Outcome restored(const SyncRestoreReport& restore, const SyncVerifyReport& check);
    static Outcome compared(const SyncVerifyReport& report);
};

} // namespace lumo
