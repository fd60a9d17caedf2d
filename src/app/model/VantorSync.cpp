/*
 * Keeps the sign-in state and the product list that the window shows. Blocking calls run on the
 * worker pool, and each operation resumes on the GUI thread, where it changes the members and
 * emits changed(). Loading and a finished sign-in both end by reading the products again. Other
 * operations can run while one is suspended, so nothing that points into the product list may be
 * held across a co_await.
 */
#include "app/model/VantorSync.h"

#include "app/model/WorkerPool.h"
#include "base/Clock.h"
#include "platform/XdgBrowserOpener.h"
#include "signin/MemberAuthClient.h"
#include "signin/SystemMemberAuthBrowser.h"
#include "store/LumoStore.h"

namespace lumo {

VantorSync::VantorSync(LumoStore& store, const VantorAccount& account, WorkerPool& workers, const Clock& clock,
                       QObject* parent)
    : QObject(parent), store_(store), account_(account), workers_(workers), clock_(clock) {
    // A factory, not one shared browser: signIn() calls it for each attempt, so a replacement
    // takes effect at the next sign-in.
    browser = [] { return std::make_shared<SystemMemberAuthBrowser>(std::make_shared<XdgBrowserOpener>()); };
}

bool VantorSync::isSignedIn() const {
    // A held session answers without looking at the environment. Otherwise the lookup function is
    // tested before it is called, as it may be unset, and an empty token counts as no token.
    if (session_) return true;
    const auto token = account_.environment() ? account_.environment()("LUMO_VANTOR_TOKEN") : std::nullopt;
    return token && !token->empty();
}

QCoro::Task<> VantorSync::load() {
    struct Read {
        VantorAccount::Server server = VantorAccount::Server::production;
        bool enabled = false;
        std::optional<VantorMemberSession> session;
    };
    // The work fills a local Read because it runs on a pool thread. The members are written only
    // after the co_await, back on the GUI thread, so the window never sees them half changed.
    const Read read = co_await workers_.run([this] {
        Read result;
        result.server = account_.server(store_);
        try {
            result.enabled = store_.setting(VantorAccount::syncEnabledKey) == std::optional<std::string>("1");
        } catch (const std::exception&) {
        }
        // The session has its own try, so a setting that cannot be read does not lose the sign-in.
        // It comes after the server is read because the session store is chosen by server.
        try {
            result.session = account_.sessionStore(result.server)->load();
        } catch (const std::exception&) {
        }
        return result;
    });
    server_ = read.server;
    enabled_ = read.enabled;
    session_ = read.session;
    loaded_ = true;
    // Announced before the products are read, so the window can show the sign-in state without
    // waiting for the list.
    Q_EMIT changed();
    co_await refreshProducts(0);
}

QCoro::Task<> VantorSync::syncNow(bool) {
    co_return;
}

QCoro::Task<> VantorSync::signIn() {
    // No co_await lies between this test and setting the flag, so a second call on the GUI thread
    // cannot slip in between.
    if (working_) co_return;
    working_ = true;
    failed_ = false;
    status_ = "Opening Vantor sign-in…";
    Q_EMIT changed();
    std::optional<VantorMemberSession> signedIn;
    std::string reason;
    const std::shared_ptr<MemberAuthBrowser> chosen = browser();
    const std::stop_token stop = stop_.get_token();
    try {
        // The lambda may hold references to the locals because they live in the coroutine's frame,
        // which stays until the call has resumed. A request through cancel() reaches the sign-in
        // by the stop token.
        signedIn = co_await workers_.runLong(
            [this, &chosen, &stop] { return account_.authClient(server_, chosen).signIn(stop); });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (signedIn) {
        session_ = signedIn;
        status_ = "Signed in to " + signedIn->workspaceName.value_or("your workspace") + ".";
        // Cleared before the products are read, so the window does not show the sign-in as still
        // running while the list loads.
        working_ = false;
        Q_EMIT changed();
        if (onSessionChange) onSessionChange();
        co_await refreshProducts(0);
        co_return;
    }
    // A failed attempt leaves session_ alone, so a session held before it stays in use.
    failed_ = true;
    status_ = "Sign-in didn't finish: " + reason;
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
    // With a maximum age of 300, a list read 120 seconds ago is kept. An age of 0 skips the test
    // and reads again, as does a list that was never read.
    if (maximumAge > 0 && productsReadAt_ && clock_.now() - *productsReadAt_ < maximumAge) co_return;
    std::optional<std::vector<VantorProducts::Product>> read;
    std::string reason;
    try {
        read = co_await workers_.run([this] { return VantorProducts::list(account_.client(server_)); });
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (read) {
        products_ = std::move(*read);
        productsReadAt_ = clock_.now();
        productsError_.reset();
    } else {
        // A failed read keeps the earlier products and their read time; only the error text
        // changes.
        productsError_ = reason;
    }
    Q_EMIT changed();
}

// The slug is taken by value because it is needed again after the co_await, when a caller's string
// might be gone.
QCoro::Task<> VantorSync::setStarred(std::string slug, bool starred) {
    auto product = std::find_if(products_.begin(), products_.end(),
                                [&](const VantorProducts::Product& p) { return p.slug == slug; });
    if (product == products_.end()) co_return;
    // The old star and the id are copied now: a refresh during the request may replace the list
    // and leave the iterator dangling.
    const bool previous = product->isStarred;
    const std::string productID = product->id;
    product->isStarred = starred;
    Q_EMIT changed();
    std::string reason;
    bool sent = false;
    try {
        co_await workers_.run([this, &productID, starred] {
            VantorProducts::setStarred(productID, starred, account_.client(server_));
        });
        sent = true;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (sent) {
        productsError_.reset();
    } else {
        // The list may have been replaced meanwhile: the star goes back on the product still there.
        for (VantorProducts::Product& p : products_)
            if (p.slug == slug) {
                // The remembered value goes back, not the opposite of the request: starring a
                // product that already had its star leaves it starred after a refusal.
                p.isStarred = previous;
                break;
            }
        productsError_ = "Couldn't change the star in Vantor: " + reason;
    }
    Q_EMIT changed();
}

void VantorSync::setStateForTesting(bool loaded, std::optional<VantorMemberSession> session,
                                    std::vector<VantorProducts::Product> products) {
    loaded_ = loaded;
    session_ = std::move(session);
    products_ = std::move(products);
    Q_EMIT changed();
}

} // namespace lumo
