/*
 * Gathers what an app's release cycle is judged from and hands it to Cycle::build, and stores the
 * snooze that the same reading takes into account. The newest release's live time divides the
 * proposals that count from those that don't. snoozeQuestion writes its end time as text under
 * snoozeKey, and cycle parses it back.
 */
#include "base/NumberText.h"
#include "store/Cycle.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

const char* const snoozeKey = "askSnoozedUntil";

} // namespace

std::optional<Cycle> LumoStore::cycle(const std::string& appID, double now) {
    // lastCheckAt takes this lock again further down, so mutex_ has to be one that a thread can
    // lock twice.
    std::lock_guard lock(mutex_);
    const auto tracked = app(appID);
    if (!tracked) return std::nullopt;
    const auto released = releases(appID);
    // Without a release the bound is 0, which still leaves out undecided proposals: COALESCE makes
    // their time 0, and the comparison is strict.
    const double since = released.empty() ? 0 : released.front().liveAt;

    // Only proposals decided after the newest release went live count.
    const auto approvedRows =
        db_->query("SELECT COUNT(*) n FROM proposals WHERE app_id=? AND status='approved' "
                   "AND COALESCE(decided_at,0)>?",
                   {appID, since});
    const int64_t approved = approvedRows.empty() ? 0 : approvedRows.front().intValue("n").value_or(0);
    const auto uploadedRows =
        db_->query("SELECT MAX(decided_at) t FROM proposals WHERE app_id=? AND status='uploaded' "
                   "AND COALESCE(decided_at,0)>?",
                   {appID, since});
    const auto uploaded = uploadedRows.empty() ? std::nullopt : uploadedRows.front().doubleValue("t");

    const auto snoozeText = appSetting(appID, snoozeKey);
    const auto snoozedUntil = snoozeText ? NumberText::parseDecimal(*snoozeText) : std::nullopt;
    const auto pending = PendingVersion::decode(appSetting(appID, "ascPendingVersion"));
    return Cycle::build(*tracked, released, lastCheckAt(appID, now), approved, uploaded, snoozedUntil,
                        pending, now);
}

// Stored as the decimal text of a double, a whole number keeping its ".0".
void LumoStore::snoozeQuestion(const std::string& appID, int days, double from) {
    std::string until = NumberText::time(from + days * 86400.0);
    if (until.find('.') == std::string::npos) until += ".0";
    setAppSetting(appID, snoozeKey, until, clock_.now());
}

} // namespace lumo
