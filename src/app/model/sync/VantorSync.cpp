/*
 * Holds the account side of the sync controller: saved state, browser sign-in and sign-out, the
 * product list and its stars. Slow reads and requests go to workers; the fields are written once
 * the answer is back, and changed() then tells the window. load() comes first, because it picks
 * the server that sign-in, product reads and star changes use. working_ keeps sign-in, pushes,
 * restore and comparison from overlapping, while product reads, star changes and sign-out don't
 * wait for it. Failures end up as text in status_ or productsError_.
 */
#include "app/model/sync/VantorSync.h"

#include "app/model/runtime/Schedule.h"
#include "app/model/sync/SyncStatusTexts.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/WorkerPool.h"
#include "platform/SocketSignInCallbackListener.h"
#include "platform/XdgBrowserOpener.h"
#include "signin/MemberAuthClient.h"
#include "signin/SystemMemberAuthBrowser.h"
#include "store/LumoStore.h"
#include "sync/SyncStore.h"

#include <algorithm>

namespace lumo {

namespace {

// The keyring may be slow to answer; the member is signed out here at once either way, and told
// when the keyring keeps the session, which the next start would sign in with again.
QCoro::Task<> forgetStoredSession(WorkerPool& workers, const VantorAccount& account, VantorAccount::Server server,
                                  std::function<void(const std::string&)> kept) {
    // The account is held by reference and must outlive the wait; the server and the callback are
    // copies in the coroutine's own frame.
    try {
        co_await workers.inOrder([&account, server] { account.sessionStore(server)->clear(); });
    } catch (const std::exception& error) {
        kept(error.what());
    }
}

} // namespace

VantorSync::VantorSync(LumoStore& store, const VantorAccount& account, WorkerPool& workers, Schedule& schedule,
                       Sleeper& sleeper, QObject* parent)
    : QObject(parent), store_(store), account_(account), workers_(workers), schedule_(schedule),
      sleeper_(sleeper) {
    // Called once per sign-in, so each attempt gets its own opener and callback listener.
    browser = [] {
        return std::make_shared<SystemMemberAuthBrowser>(std::make_shared<XdgBrowserOpener>(),
                                                         SocketSignInCallbackListener::listeningOn());
    };
}

VantorSync::~VantorSync() {
    cancel();
}

void VantorSync::cancel() {
    // stop_ is never renewed, so cancelling is final: later sign-ins and engine calls get a token
    // that is already stopped. The schedule has its own source because reschedule() must stop it
    // alone.
    stop_.request_stop();
    if (timer_) timer_->request_stop();
}

bool VantorSync::isSignedIn() const {
    if (session_) return true;
    // The environment lookup may be unset, which counts as no token, and so does a variable set to
    // an empty text.
    const auto token = account_.environment() ? account_.environment()("LUMO_VANTOR_TOKEN") : std::nullopt;
    return token && !token->empty();
}

QCoro::Task<> VantorSync::load() {
    struct Read {
        VantorAccount::Server server = VantorAccount::Server::production;
        bool enabled = false;
        std::optional<VantorMemberSession> session;
        std::optional<double> lastSync;
    };
    // The worker fills a local struct and leaves the fields alone, so the window never sees half
    // of a load.
    const Read read = co_await workers_.run([this] {
        // What can't be read starts as for a new member: sync off, signed out (signing in stores the
        // session again), never synced.
        Read result;
        // The server is read first because it decides which session store is opened below.
        result.server = account_.server(store_);
        result.enabled = readOrEmpty<std::optional<std::string>>(
                             [&] { return store_.setting(VantorAccount::syncEnabledKey); }) == "1";
        result.session = readOrEmpty<std::optional<VantorMemberSession>>(
            [&] { return account_.sessionStore(result.server)->load(); });
        result.lastSync = readOrEmpty<std::optional<double>>([&] { return SyncStore(store_).lastSyncedAt(); });
        return result;
    });
    server_ = read.server;
    enabled_ = read.enabled;
    session_ = read.session;
    lastSync_ = read.lastSync;
    loaded_ = true;
    Q_EMIT changed();
    // The count exports the whole store: it waits for the window's start, which needs none of it.
    refreshPendingOnceSettled(stop_.get_token());
    // Needs enabled_ and lastSync_ from above: the loop starts only when the switch is on and
    // takes its first due time from the last sync.
    reschedule();
    co_await refreshProducts(0);
}

QCoro::Task<> VantorSync::signIn() {
    if (working_) co_return;
    working_ = true;
    failed_ = false;
    status_ = SyncStatusTexts::openingSignIn;
    Q_EMIT changed();
    std::optional<VantorMemberSession> signedIn;
    std::string reason;
    // The worker's lambda borrows the browser and the stop token by reference; as locals of this
    // coroutine they live until the sign-in has answered.
    const std::shared_ptr<MemberAuthBrowser> chosen = browser();
    const std::stop_token stop = stop_.get_token();
    try {
        signedIn = co_await workers_.runLong(
            [this, &chosen, &stop] { return account_.authClient(server_, chosen).signIn(stop); });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    // No session means the sign-in threw, so finish() also clears working_; otherwise no later
    // operation could start.
    if (!signedIn) {
        finish(SyncStatusTexts::signInFailed(reason), true);
        co_return;
    }
    session_ = signedIn;
    status_ = SyncStatusTexts::signedIn(signedIn->workspaceName);
    Q_EMIT changed();
    if (onSessionChange) onSessionChange();
    // Zero forces a read. signOut() empties the list but keeps productsReadAt_, so an age limit
    // could take the empty list for a fresh one. working_ stays set until the read ends, and a
    // failed read is caught inside, so it is still cleared.
    co_await refreshProducts(0);
    working_ = false;
    Q_EMIT changed();
}

void VantorSync::signOut() {
    // The keyring may answer after the window has closed, hence the guarded pointer. A failure
    // reported later replaces the plain signed-out status set below.
    forgetStoredSession(workers_, account_, server_, [self = QPointer<VantorSync>(this)](const std::string& reason) {
        if (!self) return;
        self->status_ = "Signed out here, but the keyring still holds the sign-in, so Lumo signs in again at its "
                        "next start. " + reason;
        Q_EMIT self->changed();
    });
    session_.reset();
    // The comparison and the products belong to the workspace just left; the last sync time and
    // the pending count stay.
    verify_.reset();
    products_.clear();
    Q_EMIT changed();
    if (onSessionChange) onSessionChange();
    // Set after the callback, so a status written during it doesn't hide the sign-out.
    status_ = SyncStatusTexts::signedOut;
    Q_EMIT changed();
}

// Unlike endOperation(), this frees working_ without a new count of what waits, since a failed
// sign-in changes nothing to count.
void VantorSync::finish(std::optional<std::string> status, bool failed) {
    status_ = std::move(status);
    failed_ = failed;
    working_ = false;
    Q_EMIT changed();
}

QCoro::Task<> VantorSync::refreshProducts(double maximumAge) {
    if (!isSignedIn()) {
        if (!products_.empty()) {
            products_.clear();
            Q_EMIT changed();
        }
        co_return;
    }
    // With a maximum age of 60, a list read 45 seconds ago is kept and one read 60 seconds ago is
    // read again. An age of 0 skips the test.
    if (maximumAge > 0 && productsReadAt_ && schedule_.now() - *productsReadAt_ < maximumAge) co_return;
    std::optional<std::vector<VantorProducts::Product>> read;
    std::string reason;
    try {
        read = co_await workers_.run([this] { return VantorProducts::list(account_.client(server_)); });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (read) {
        products_ = std::move(*read);
        productsReadAt_ = schedule_.now();
        productsError_.reset();
    } else {
        // The old list and its read time stay, so a failed read never counts as a fresh one.
        productsError_ = reason;
    }
    Q_EMIT changed();
}

void VantorSync::setStar(const std::string& slug, bool starred) {
    const auto product = std::find_if(products_.begin(), products_.end(),
                                      [&](const VantorProducts::Product& p) { return p.slug == slug; });
    // Looks the product up again by slug, because a product read during the wait may have replaced
    // the list and left earlier iterators invalid.
    if (product != products_.end()) product->isStarred = starred;
}

QCoro::Task<> VantorSync::setStarred(std::string slug, bool starred) {
    const auto product = std::find_if(products_.begin(), products_.end(),
                                      [&](const VantorProducts::Product& p) { return p.slug == slug; });
    if (product == products_.end()) co_return;
    // A map reference survives inserts for other slugs, so it holds across the waits below until
    // the erase at the end.
    StarChange& change = stars_[slug];
    // While a change is in flight the list shows the wish, not the workspace's star, so the
    // confirmed value is taken only before the first send.
    if (!change.sending) change.confirmed = product->isStarred;
    change.wanted = starred;
    product->isStarred = starred;
    Q_EMIT changed();
    if (change.sending) co_return; // the change in flight sends this wish when it is answered
    change.sending = true;
    bool send = true;
    while (send) {
        const bool sending = change.wanted;
        std::string reason;
        bool sent = false;
        try {
            co_await workers_.run([this, &slug, sending] {
                VantorProducts::setStarred(slug, sending, account_.client(server_));
            });
            sent = true;
        } catch (const std::exception& error) {
            reason = error.what();
        }
        if (sent) {
            change.confirmed = sending;
            productsError_.reset();
        } else {
            productsError_ = "Couldn't change the star in Vantor: " + reason;
            // Back to what the workspace holds, unless a newer wish already stands.
            if (change.wanted == sending) setStar(slug, change.confirmed);
        }
        // Say the star was off, "on" is being sent and the member switches it off meanwhile. If
        // the send succeeds, confirmed is on and wanted off, so "off" goes out next. If it fails,
        // both are off and the loop ends. A failed wish that still stands is not retried.
        send = change.wanted != change.confirmed && (sent || change.wanted != sending);
    }
    stars_.erase(slug);
    Q_EMIT changed();
}

void VantorSync::setStateForTesting(bool loaded, std::optional<VantorMemberSession> session,
                                    std::vector<VantorProducts::Product> products) {
    loaded_ = loaded;
    session_ = std::move(session);
    products_ = std::move(products);
    Q_EMIT changed();
}

// Sets fields only: enabled = true here starts no schedule and stores no setting.
void VantorSync::setSyncStateForTesting(SyncStateForTesting state) {
    enabled_ = state.enabled;
    working_ = state.working;
    failed_ = state.failed;
    status_ = std::move(state.status);
    lastSync_ = state.lastSync;
    pending_ = state.pending;
    verify_ = std::move(state.verify);
    Q_EMIT changed();
}

} // namespace lumo
