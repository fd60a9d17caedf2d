// The overview's go-live question: the owner's go-live day of the selected app's update, or the
// question put off.
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/ValueTexts.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

constexpr int snoozeDays = 3;

} // namespace

QCoro::Task<> PortfolioModel::recordGoLive(double day) {
    co_await ctx_.mindingStoreDamage(saveGoLive(day));
}

QCoro::Task<> PortfolioModel::saveGoLive(double day) {
    const TrackedApp* selected = selectedApp(ctx_.selectedAppID);
    if (!selected) co_return;
    const std::string appID = selected->id;
    const SelectionTicket ticket = ctx_.selectionTicket();
    LumoStore* store = &ctx_.store;
    // Read in the settings writes' own order too, so two quick picks are saved in the order made.
    std::optional<std::string> version =
        co_await ctx_.workers.inOrder([store, &appID]() -> std::optional<std::string> {
            return readOrEmpty<std::optional<std::string>>(
                [&] { return store->appSetting(appID, "uploadedVersion"); });
        });
    // The listing read after the await is still this app's only while the selection holds.
    if (!version && ticket.current() && ctx_.listing && ctx_.listing->version)
        version = ctx_.listing->version->versionString;
    if (!version) version = "Update " + ValueTexts::shortDate(day);
    try {
        co_await ctx_.workers.inOrder([store, &appID, &version, day] {
            store->saveRelease(appID, *version, day, "owner", std::nullopt);
        });
    } catch (const std::exception& error) {
        ctx_.setMessage("Couldn't save the go-live day of " + *version + ". " + error.what());
    }
    if (ticket.current()) co_await ctx_.loadSelectedApp();
    co_await ctx_.reloadApps();
}

QCoro::Task<> PortfolioModel::snoozeQuestion() {
    if (!ctx_.selectedAppID) co_return;
    const std::string appID = *ctx_.selectedAppID;
    const SelectionTicket ticket = ctx_.selectionTicket();
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    try {
        co_await ctx_.workers.inOrder(
            [store, &appID, now] { store->snoozeQuestion(appID, snoozeDays, now); });
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string("Couldn't put the question off. ") + error.what());
    }
    if (ticket.current()) co_await ctx_.loadSelectedApp();
    co_await ctx_.reloadApps();
}

} // namespace lumo
