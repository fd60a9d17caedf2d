// The visibility card's refresh: the web service's analysis of the selected app's release when the
// owner keeps a copy there (cached for half an hour per app), else Apple's analytics reports
// downloaded into the store and measured here; and the request that starts those reports.
#include "account/SyncError.h"
#include "account/VantorAccount.h"
#include "account/VantorSyncClient.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"
#include "impact/VantorImpact.h"
#include "impact/VisibilityRefresh.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// In seconds. The age test is strict, so an answer exactly 1,800 seconds old is fetched again.
constexpr double vantorVisibilityFreshness = 1'800;
// Starts with a space because it is appended straight to a note that already ends in a full stop.
constexpr const char* readAppleInstead = " Lumo read Apple's reports itself instead.";

// The switch has no default, so a compiler can warn when a new kind of miss is added; `other`
// breaks out to the closing return.
std::string missNote(VantorImpact::Miss miss, const Release& release) {
    switch (miss) {
    case VantorImpact::Miss::notSynced:
        return "Vantor doesn't have this app yet. Once Lumo syncs it, Vantor works these numbers out and Lumo "
               "shows them.";
    case VantorImpact::Miss::notWorkedOut:
        return "Vantor hasn't worked out this update yet; it does after the next sync or Apple import.";
    case VantorImpact::Miss::changeNotFound:
        return "Vantor has no change recorded for " + release.version + " yet.";
    case VantorImpact::Miss::other:
        break;
    }
    return "This Vantor server doesn't offer these numbers yet.";
}

// The cast is made on a pointer, so an error of another type gives null instead of throwing and
// gets the general text with its own reason.
std::string failureNote(const std::exception& error) {
    const auto* sync = dynamic_cast<const SyncError*>(&error);
    if (sync && sync->kind() == SyncError::Kind::notSignedIn) return "Signed out of Vantor.";
    return std::string("Couldn't reach Vantor (") + error.what() + ").";
}

} // namespace

void ImpactModel::finishVisibilityLoading(const SelectionTicket& ticket) {
    // By ticket, not id: after A, B and A again, the first run must not end the newest one's mark.
    if (ticket.current()) setVisibilityLoading(false);
}

// Tries the web service first and goes on to Apple's reports only when that answers false. The
// loading mark for the Apple part is set here; fetchVantorVisibility sets and ends its own.
QCoro::Task<> ImpactModel::refreshVantorVisibility(bool force) {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    if (!selected) co_return;
    // Copied because the coroutine suspends below, and the pointer into the portfolio may not
    // outlive a change to its list.
    const TrackedApp app = *selected;
    // Taken before the first suspension, so that current() can later tell whether the owner has
    // moved to another selection.
    const SelectionTicket ticket = ctx_.selectionTicket();
    const bool fromVantor = co_await fetchVantorVisibility(app, force);
    if (fromVantor) co_return;
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    // The selection is tested again because the service call may have taken a while, and ascID
    // because the work below dereferences it.
    if (!app.ascID || !asc || !ticket.current()) co_return;
    setVisibilityLoading(true);
    LumoStore* store = &ctx_.store;
    const double now = ctx_.schedule.now();
    try {
        // The lambda may hold references to `asc` and `app` because both live in this coroutine's
        // frame, which stays suspended until the work is done.
        const VisibilityRefresh::Result result = co_await ctx_.workers.run([store, &asc, &app, force, now] {
            return VisibilityRefresh::refresh(*store, *asc, app.id, *app.ascID, force, now);
        });
        // The note is shown whatever is selected now; the status, the error and the reload belong
        // to the card and need a current ticket.
        if (const auto leftOut = result.note()) ctx_.setMessage(*leftOut);
        if (ticket.current()) {
            setVisibilityStatus(result.status);
            setVisibilityError(std::nullopt);
            co_await loadVisibility();
        }
    } catch (const std::exception& error) {
        if (ticket.current()) setVisibilityError(std::string(error.what()));
    }
    // Reached after success and failure alike, so a caught error can't leave the card loading.
    finishVisibilityLoading(ticket);
}

// True means the caller need not read Apple's reports; false sends it on to them. `app` is taken
// by value so that the coroutine keeps its own copy across every suspension.
QCoro::Task<bool> ImpactModel::fetchVantorVisibility(TrackedApp app, bool force) {
    const SelectionTicket ticket = ctx_.selectionTicket();
    LumoStore* store = &ctx_.store;
    const std::optional<std::string> enabled =
        co_await ctx_.workers.run([store]() -> std::optional<std::string> {
            try {
                return store->setting(VantorAccount::syncEnabledKey);
            } catch (const std::exception&) {
                // A setting that can't be read counts as switched off.
                return std::nullopt;
            }
        });
    // An empty optional also differs from "1", so unset, unreadable and any other value all end
    // here. The old note goes, as the service wasn't asked and there is no miss to explain.
    if (enabled != "1") {
        if (ticket.current()) setVisibilityVantorNote(std::nullopt);
        co_return false;
    }
    // Only an unforced refresh may use the kept answer. Fetched at 10,000, it still serves at
    // 11,799 (age 1,799) but not at 11,800.
    if (const auto cached = vantorVisibility().find(app.id);
        !force && cached != vantorVisibility().end() &&
        ctx_.schedule.now() - cached->second.at < vantorVisibilityFreshness) {
        co_await loadVisibility();
        // The kept answer may be of another release, and loadVisibility then measures from the
        // store instead. So what is now shown is tested, not the cache: a card made from Apple's
        // numbers still needs its reports refreshed.
        co_return ticket.current() && visibility() &&
            visibility()->source.kind != VisibilityImpact::Source::Kind::apple;
    }
    // With no stored release there is nothing to ask the service about, and no note is left.
    const std::optional<VisibilityRelease> measured = co_await visibilityRelease(app);
    if (!measured || !ticket.current()) co_return false;

    // Not yet fetching: the loading mark is set only once the client is built.
    bool fetching = false;
    std::string note;
    try {
        const VantorAccount* account = &account_;
        // GCC destroys the temporaries of a co_await expression twice when the coroutine resumes:
        // the result goes into a local first, and the work captures owning locals by reference.
        VantorSyncClient built =
            co_await ctx_.workers.run([account, store] { return account->client(account->server(*store)); });
        const auto client = std::make_shared<VantorSyncClient>(std::move(built));
        // Leaves before the loading mark is set, so there is nothing to undo.
        if (!ticket.current()) co_return false;
        setVisibilityLoading(true);
        fetching = true;
        // The service is asked by the App Store Connect id when the app has one, else by the local
        // id; the store is still read by the local id.
        const std::string serviceApp = app.ascID.value_or(app.id);
        const Schedule* clock = &ctx_.schedule;
        VantorImpact::Result<VisibilityImpact> answer =
            co_await ctx_.workers.run([store, &client, &app, &serviceApp, &measured, clock] {
                return VantorImpact::load(*store, *client, app.id, serviceApp, measured->release, *clock);
            });
        if (const VisibilityImpact* found = answer.value()) {
            if (ticket.current()) {
                // Stamped after the answer arrives, so time spent waiting doesn't count towards
                // its age.
                putVantorVisibility(app.id, ImpactModel::FetchedVisibility{*found, ctx_.schedule.now()});
                setVisibilityVantorNote(std::nullopt);
                setVisibilityError(std::nullopt);
                setVisibility(*found);
            }
            // The return below skips the shared ending further down, so the mark has to be ended
            // here too.
            finishVisibilityLoading(ticket);
            // True even if the selection has changed: the service did answer, and the caller must
            // not start on Apple's reports for an app no longer shown.
            co_return true;
        }
        // Reached only without a value, and relies on the result then holding a miss.
        note = missNote(*answer.miss(), measured->release);
    } catch (const std::exception& error) {
        note = failureNote(error);
    }
    // A run that failed while building its client never set the mark, and must not end one it
    // didn't set.
    if (fetching) finishVisibilityLoading(ticket);
    if (ticket.current()) {
        // loadVisibility prefers a kept answer of the same version, so the old one is given up
        // here; otherwise it would hide the Apple numbers the note announces.
        if (vantorVisibility().contains(app.id)) putVantorVisibility(app.id, std::nullopt);
        setVisibilityVantorNote(note + readAppleInstead);
    }
    co_return false;
}

QCoro::Task<> ImpactModel::requestVisibilityReports() {
    const TrackedApp* selected = portfolio_.selectedApp(ctx_.selectedAppID);
    const std::shared_ptr<AppStoreConnect> asc = connections_.asc();
    if (!selected || !selected->ascID || !asc) co_return;
    const TrackedApp app = *selected;
    const SelectionTicket ticket = ctx_.selectionTicket();
    try {
        // A failure shows its error and ends the run, because a refresh after it would clear or
        // replace that error.
        co_await ctx_.workers.run([&asc, &app] { asc->startAnalyticsReports(*app.ascID); });
    } catch (const std::exception& error) {
        if (ticket.current()) setVisibilityError(std::string(error.what()));
        co_return;
    }
    // Forced, so that a kept answer less than half an hour old doesn't end the refresh early.
    if (ticket.current()) co_await refreshVantorVisibility(true);
}

} // namespace lumo
