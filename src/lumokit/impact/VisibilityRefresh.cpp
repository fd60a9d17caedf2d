/*
 * Walks Apple's report files for one app and stores the daily files it doesn't have yet. refresh
 * first tries to answer from the store; otherwise it looks for an active request, goes through the
 * files of each report, and saves them one by one. The time of the check is written only after the
 * whole walk, so a walk ended by an exception is repeated, passing over the files already saved.
 */
#include "impact/VisibilityRefresh.h"

#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "store/LumoStore.h"

#include <algorithm>

namespace lumo {

namespace {

// Reasons of unread files spelled out in a note; the rest are only counted.
constexpr std::size_t unreadFilesNamed = 3;

std::string checkedAtKey(const std::string& app) {
    return "visibilityCheckedAt." + app;
}

// Only engagement days make an app ready; stored download days alone still leave it waiting for
// its first files.
VisibilityStatus storedStatus(LumoStore& store, const std::string& app) {
    const auto through = store.visibilityReportedThrough(app);
    const auto engagement = through.find(VisibilityReport::engagement);
    return engagement == through.end() ? VisibilityStatus::waitingForFirstFiles()
                                       : VisibilityStatus::ready(engagement->second);
}

// Whether the last complete walk is recent enough to answer from the store. A time in the future is
// no proof of a recent walk (a clock set back, or a value from elsewhere), so it counts as stale.
bool walkedRecently(LumoStore& store, const std::string& app, double now) {
    // A missing or unreadable time counts as stale. So does one exactly `interval` old, because
    // the comparison is strict.
    const auto stored = store.setting(checkedAtKey(app));
    const auto checkedAt = stored ? NumberText::parseDecimal(*stored) : std::nullopt;
    return checkedAt && *checkedAt <= now && now - *checkedAt < VisibilityRefresh::interval;
}

// The rows of one daily file; none, with the reason noted, when its content can't be read.
std::optional<VisibilityRow::Parsed> readFile(AppStoreConnect& asc, VisibilityReport report,
                                              const AnalyticsInstance& instance, double now,
                                              std::vector<std::string>& unread) {
    try {
        return VisibilityRow::parse(asc.analyticsInstanceText(instance.id), report, now);
    } catch (const LumoError& error) {
        // A file Apple made wrong must not keep every later file from being read.
        if (error.kind() != LumoError::Kind::badData) throw;
        // Nothing is saved for this file, so its ID stays unknown to the store and a later walk
        // tries it again.
        unread.push_back("Apple's " + std::string(appleReportName(report)) + " file of " +
                         instance.processingDate + " was left out: " + error.message());
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> VisibilityRefresh::Result::note() const {
    std::vector<std::string> sentences;
    if (shortLines > 0)
        sentences.push_back("Left out " + NumberText::integer(shortLines) +
                            (shortLines == 1 ? " line" : " lines") +
                            " of Apple's analytics files with too few fields.");
    // With five unread files, three are spelled out and two are counted. The minimum also keeps
    // the unsigned subtraction below from wrapping.
    const std::size_t named = std::min(unreadFiles.size(), unreadFilesNamed);
    sentences.insert(sentences.end(), unreadFiles.begin(),
                     unreadFiles.begin() + static_cast<std::ptrdiff_t>(named));
    if (const std::size_t more = unreadFiles.size() - named; more > 0)
        sentences.push_back(NumberText::integer(static_cast<int64_t>(more)) + " more of Apple's files " +
                            (more == 1 ? "was" : "were") +
                            " left out too; the next refresh tries them again.");
    if (sentences.empty()) return std::nullopt;
    return Text::joined(sentences, " ");
}

VisibilityRefresh::Result VisibilityRefresh::refresh(LumoStore& store, AppStoreConnect& asc,
                                                     const std::string& app, const std::string& ascID,
                                                     bool force, double now) {
    if (!force && walkedRecently(store, app, now)) {
        const VisibilityStatus status = storedStatus(store, app);
        // A recent walk that left no engagement days isn't enough to answer from, so Apple is
        // asked again.
        if (status.kind == VisibilityStatus::Kind::ready) return {status, 0, {}};
    }
    const auto requests = asc.analyticsReportRequests(ascID);
    const auto active =
        std::find_if(requests.begin(), requests.end(),
                     [](const AnalyticsReportRequest& request) { return request.isActive(); });
    // Without an active request nothing is read and no check time is written, so the next call
    // asks Apple again. This status is given even if older days are stored.
    if (active == requests.end()) {
        const bool ongoing =
            std::any_of(requests.begin(), requests.end(), [](const AnalyticsReportRequest& request) {
                return request.accessType == "ONGOING";
            });
        return {ongoing ? VisibilityStatus::stopped() : VisibilityStatus::notStarted(), 0, {}};
    }

    Result result;
    const auto known = store.visibilityInstanceIDs(app);
    for (const VisibilityReport report : allVisibilityReports) {
        const auto reportID = asc.analyticsReportID(active->id, report);
        // A report without an ID is passed over and doesn't keep the walk from counting as
        // complete.
        if (!reportID) continue;
        for (const AnalyticsInstance& instance : asc.analyticsInstances(*reportID)) {
            // Checked before the download, so a stored file costs no further request for its text.
            if (known.count(instance.id)) continue;
            const auto parsed = readFile(asc, report, instance, now, result.unreadFiles);
            if (!parsed) continue;
            store.saveVisibilityFile(parsed->rows, app, report, instance.id, instance.processingDate, now);
            result.shortLines += parsed->shortLines;
        }
    }
    // Unread files don't hold this back. Once engagement days are stored, they wait until the
    // interval has passed or a refresh is forced.
    store.setSetting(checkedAtKey(app), NumberText::time(now));
    // Read after the saves, so the status includes the days this walk added.
    result.status = storedStatus(store, app);
    return result;
}

} // namespace lumo
