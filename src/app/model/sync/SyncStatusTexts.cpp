/*
 * Words the results of sign-in and sync for the user. The plain functions wrap a name or reason in
 * a sentence, while pushed, restored and compared turn a report into an Outcome of text and flag.
 * The flag is true when records were refused, a restore left differences, or a comparison differed
 * and nothing was sent again.
 */
#include "app/model/sync/SyncStatusTexts.h"

#include "base/LocaleData.h"

namespace lumo {

std::string SyncStatusTexts::signedIn(const std::optional<std::string>& workspaceName) {
    // A missing workspace and one with an empty name read the same; the first test also guards the
    // dereference.
    const bool named = workspaceName && !workspaceName->empty();
    return "Signed in to " + (named ? *workspaceName : std::string("your workspace")) + ".";
}

std::string SyncStatusTexts::signInFailed(const std::string& reason) {
    return "Sign-in didn't finish: " + reason;
}

std::string SyncStatusTexts::syncStopped(const std::string& reason) {
    return "Sync stopped: " + reason + " Nothing on this computer changed.";
}

std::string SyncStatusTexts::compareFailed(const std::string& reason) {
    return "Couldn't compare: " + reason;
}

std::string SyncStatusTexts::countFailed(const std::string& reason) {
    return "Couldn't count what waits to sync: " + reason;
}

SyncStatusTexts::Outcome SyncStatusTexts::pushed(const SyncPushReport& report, bool quiet) {
    // Both kinds of refusal count together: 2 rejected and 1 too large read as 3 refused.
    const auto refused = static_cast<int64_t>(report.rejected.size() + report.tooLarge.size());
    if (refused > 0)
        return {"Sent " + LocaleData::groupedInteger(report.stored + report.unchanged) + "; Vantor refused " +
                    LocaleData::groupedInteger(refused) + ". They stay waiting here.",
                true};
    // Comes after the refusals, so a quiet push still reports those. Otherwise it has no text at
    // all, which callers must expect.
    if (quiet) return {std::nullopt, false};
    if (report.sent > 0)
        return {"Sent " + LocaleData::groupedInteger(report.sent) + (report.sent == 1 ? " change." : " changes."), false};
    return {"Everything was already in Vantor.", false};
}

SyncStatusTexts::Outcome SyncStatusTexts::restored(const SyncRestoreReport& restore,
                                                   const SyncVerifyReport& check) {
    // Either sign is enough: records skipped during the restore, or a comparison afterwards that
    // isn't in sync.
    if (!restore.skipped.empty() || !check.inSync())
        return {"Restored with differences. Check the comparison below.", true};
    int64_t records = 0;
    // Restored records are counted per kind, so the total is the sum over the kinds.
    for (const auto& [kind, count] : restore.restored) records += count;
    return {"Restored " + LocaleData::groupedInteger(records) + " records. Every synced record type matches.", false};
}

SyncStatusTexts::Outcome SyncStatusTexts::compared(const SyncVerifyReport& report) {
    if (report.inSync()) return {"All synced record types match Vantor.", false};
    if (report.resent) {
        // Differences are records missing on the server plus those that differ, so 4 and 2 give 6.
        // The number sent again comes from the push report and need not be equal, hence the
        // request to check again.
        const auto differed = report.missingOnServer.size() + report.differ.size();
        const int64_t sentAgain = report.resent->stored + report.resent->unchanged;
        return {LocaleData::groupedInteger(static_cast<int64_t>(differed)) + " record(s) differed; sent " +
                    LocaleData::groupedInteger(sentAgain) +
                    " again. Check again to confirm.",
                false};
    }
    return {"Vantor differs from this computer.", true};
}

} // namespace lumo
