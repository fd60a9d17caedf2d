#pragma once

#include "account/VantorAccount.h"
#include "account/VantorProducts.h"
#include "app/model/sync/SyncPending.h"
#include "signin/VantorMemberSession.h"
#include "sync/SyncReports.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class LumoStore;
class MemberAuthBrowser;
class Schedule;
class Sleeper;
class SyncTransport;
class WorkerPool;

// The window's controller of the web service: which server is in use, the member session kept on
// this device and the browser sign-in, the switch of the workspace copy with its 30-minute
// schedule, pushes, the count of what waits, restore and comparison, and the workspace's app
// products with their stars. Every outcome is one status sentence; nothing throws to a caller.
class VantorSync : public QObject {
    Q_OBJECT
public:
    static constexpr double syncInterval = 1800;
    static constexpr double shortestWait = 5;
    static constexpr double signedOutWait = 60;
    static constexpr double failedWait = 300;

    VantorSync(LumoStore& store, const VantorAccount& account, WorkerPool& workers, Schedule& schedule,
               Sleeper& sleeper, QObject* parent = nullptr);
    ~VantorSync() override;

    VantorAccount::Server server() const { return server_; }
    bool enabled() const { return enabled_; }
    const std::optional<VantorMemberSession>& session() const { return session_; }
    const std::vector<VantorProducts::Product>& products() const { return products_; }
    bool loaded() const { return loaded_; }
    bool working() const { return working_; }
    bool failed() const { return failed_; }
    const std::optional<std::string>& status() const { return status_; }
    const std::optional<double>& lastSync() const { return lastSync_; }
    const std::optional<SyncPending>& pending() const { return pending_; }
    const std::optional<SyncVerifyReport>& verify() const { return verify_; }
    // The schedule task runs (while the switch is on).
    bool scheduled() const { return timer_.has_value(); }
    const std::optional<std::string>& productsError() const { return productsError_; }
    const std::optional<double>& productsReadAt() const { return productsReadAt_; }
    // A member session is held, or the environment gives a non-empty member token.
    bool isSignedIn() const;

    // Run after every sign-in and sign-out.
    std::function<void()> onSessionChange;
    // The browser of a sign-in; the member's own browser unless a test sets another.
    std::function<std::shared_ptr<MemberAuthBrowser>()> browser;

    // Reads the server, the sync switch ("vantorSyncEnabled" exactly "1"), the session saved on
    // this device and the last sync; never fails: what cannot be read counts as off or signed out.
    // Then starts the count of what waits (once the window's other work is done), restarts the
    // schedule and reads the product list.
    QCoro::Task<> load();
    // The browser sign-in; refused while any operation runs, so a second sign-in never races the
    // first one's session.
    QCoro::Task<> signIn();
    // Forgets the session here; the workspace copy, the switch and the local store stay.
    void signOut();
    // Stores the switch and restarts the schedule; switching on syncs at once, visibly.
    QCoro::Task<> setEnabled(bool on);
    // Pushes what changed in batches; `quiet` keeps a clean outcome out of the status.
    QCoro::Task<> syncNow(bool quiet);
    // Counts what a push would send, while the switch is on and a member is signed in (nothing shows
    // the count otherwise). The count exports the whole store, so it runs on a worker and one at a
    // time: a call while one counts asks for one more count after it.
    QCoro::Task<> refreshPending();
    // Cancels the schedule task and, while the switch is on, starts it again.
    void reschedule();
    // Fills an empty store from the workspace, then compares the two.
    QCoro::Task<> restore();
    // Compares the store with the workspace and sends what is missing or differs there again.
    QCoro::Task<> compare();
    // Re-reads the workspace's products unless the last read is younger than `maximumAge` seconds.
    QCoro::Task<> refreshProducts(double maximumAge);
    // Stars or unstars the product with the slug here at once, then in the workspace.
    QCoro::Task<> setStarred(std::string slug, bool starred);
    // Ends a sign-in that waits for the browser and every sync request (before the worker threads
    // are joined).
    void cancel();

    // For tests and previews of the window: the state as given, without the service.
    void setStateForTesting(bool loaded, std::optional<VantorMemberSession> session,
                            std::vector<VantorProducts::Product> products);
    struct SyncStateForTesting {
        bool enabled = false;
        bool working = false;
        bool failed = false;
        std::optional<std::string> status;
        std::optional<double> lastSync;
        std::optional<SyncPending> pending;
        std::optional<SyncVerifyReport> verify;
    };
    void setSyncStateForTesting(SyncStateForTesting state);

Q_SIGNALS:
    void changed();

private:
    // One star change of a slug in flight at a time; newer wishes wait for it and only the last is sent.
    struct StarChange {
        bool wanted = false;
        bool confirmed = false; // the star the workspace holds, as far as this device knows
        bool sending = false;
    };

    template <typename Work> auto withEngine(Work work);
    std::optional<SyncPending> countPending(const std::stop_token& stop);
    QCoro::Task<> refreshPendingOnceSettled(std::stop_token stop);
    void finish(std::optional<std::string> status, bool failed);
    QCoro::Task<> endOperation();
    static QCoro::Task<> scheduleLoop(QPointer<VantorSync> self, std::stop_token stop);
    void setStar(const std::string& slug, bool starred);

    LumoStore& store_;
    const VantorAccount& account_;
    WorkerPool& workers_;
    Schedule& schedule_;
    Sleeper& sleeper_;
    VantorAccount::Server server_ = VantorAccount::Server::production;
    bool enabled_ = false;
    std::optional<VantorMemberSession> session_;
    std::vector<VantorProducts::Product> products_;
    bool loaded_ = false;
    bool working_ = false;
    bool failed_ = false;
    std::optional<std::string> status_;
    std::optional<double> lastSync_;
    std::optional<SyncPending> pending_;
    std::optional<SyncVerifyReport> verify_;
    std::optional<std::stop_source> timer_;
    bool counting_ = false;
    bool countAgain_ = false;
    std::optional<std::string> productsError_;
    std::optional<double> productsReadAt_;
    std::map<std::string, StarChange> stars_;
    std::stop_source stop_;
};

} // namespace lumo
