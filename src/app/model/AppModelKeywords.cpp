// Keyword rank checks from the window: one app's tracking pass with its own progress line, and the
// sweep over every app whose keywords are a week old. A check runs beside other operations and
// never takes the general busy mark; `checking` is its lock.
#include "app/model/AppModel.h"
#include "app/model/ModelTracker.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/Text.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <limits>

namespace lumo {

namespace {

constexpr int64_t dueDays = 7;

// The app's name up to its first ":" and " · ", so a check of another app says whose it is.
std::string checkPrefix(const std::vector<TrackedApp>& apps, const std::string& appID) {
    const auto app = std::find_if(apps.begin(), apps.end(), [&](const TrackedApp& a) { return a.id == appID; });
    if (app == apps.end()) return {};
    const std::string& name = app->name;
    for (size_t start = 0; start < name.size();) {
        const size_t colon = std::min(name.find(':', start), name.size());
        if (colon > start) return name.substr(start, colon - start) + " \u00B7 ";
        start = colon + 1;
    }
    return {};
}

std::string checkOutcome(const Tracker::CheckResult& result) {
    if (result.checked == 0 && result.problems.empty()) return "Everything was checked in the last week.";
    std::string sentence = "Checked " + std::to_string(result.checked) + " keyword";
    if (result.checked != 1) sentence += "s";
    if (result.problems.empty()) return sentence + ".";
    return sentence + ". " + std::to_string(result.problems.size()) + " failed and will retry next time.";
}

} // namespace

QCoro::Task<> AppModel::checkKeywords(std::optional<std::string> appIDArgument, bool force) {
    const std::optional<std::string> chosen = appIDArgument ? appIDArgument : selectedAppID_;
    if (!chosen || *chosen == allApps || checking_) co_return;
    const std::string appID = *chosen;
    setChecking("Checking keywords\u2026");
    setCheckProgress(0.0);
    const std::string prefix =
        appID == selectedAppID_ ? std::string() : checkPrefix(portfolio_->apps(), appID);

    // Reports come from the pass's thread; each is applied on the GUI thread, and only while the
    // check still runs.
    QPointer<AppModel> self(this);
    Tracker::ProgressCallback progress = [self, prefix](const Tracker::Progress& report) {
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, prefix, report] {
                if (!self || !self->checking_) return;
                self->setCheckProgress(report.total == 0 ? 1.0
                                                         : static_cast<double>(report.done) /
                                                               static_cast<double>(report.total));
                self->setChecking(report.term.empty() ? std::string("Finishing\u2026")
                                                      : "Checking " + prefix + Text::uppercased(report.country) +
                                                            " \u00B7 " + report.term);
            },
            Qt::QueuedConnection);
    };
    std::shared_ptr<ModelTracker> pass = tracker();
    // The token is taken on the pass's thread: no stop_token lives in this coroutine's frame.
    const std::stop_source* stopSource = &keywordPassStop_;
    try {
        const Tracker::CheckResult result =
            co_await workers_->runLong([&pass, &appID, force, &progress, stopSource] {
                return pass->tracker.checkKeywords(appID, force, std::numeric_limits<int64_t>::max(),
                                                   progress, stopSource->get_token());
            });
        setMessage(checkOutcome(result));
    } catch (const std::exception& error) {
        setMessage(std::string(error.what()));
    }
    setChecking(std::nullopt);
    setCheckProgress(std::nullopt);
    if (!busy_ && selectedAppID_ == appID) co_await loadSelectedApp();
}

QCoro::Task<> AppModel::checkDueKeywords() {
    std::vector<TrackedApp> apps = portfolio_->apps();
    if (selectedAppID_)
        std::stable_partition(apps.begin(), apps.end(),
                              [&](const TrackedApp& app) { return app.id == *selectedAppID_; });
    LumoStore* store = store_.get();
    for (const TrackedApp& app : apps) {
        const double now = schedule_.now();
        const bool due = co_await workers_->run([store, &app, now] {
            try {
                return !store->dueKeywords(app.id, dueDays, now).empty();
            } catch (const std::exception&) {
                return false;
            }
        });
        if (!due) continue;
        co_await checkKeywords(std::optional<std::string>(app.id), false);
    }
}

} // namespace lumo
