#pragma once

#include "account/VantorAccount.h"
#include "account/VantorProducts.h"
#include "signin/VantorMemberSession.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stop_token>
#include <string>
#include <vector>

namespace lumo {

class Clock;
class LumoStore;
class MemberAuthBrowser;
class WorkerPool;

// The window's controller of the web service: which server is in use, whether the workspace copy
// is switched on, the member session kept on this device, the browser sign-in, and the workspace's
// app products with their stars. The workspace copy itself belongs to the sync work and is not
// part of this build yet.
class VantorSync : public QObject {
    Q_OBJECT
public:
    VantorSync(LumoStore& store, const VantorAccount& account, WorkerPool& workers, const Clock& clock,
               QObject* parent = nullptr);

    VantorAccount::Server server() const { return server_; }
    bool enabled() const { return enabled_; }
    const std::optional<VantorMemberSession>& session() const { return session_; }
    const std::vector<VantorProducts::Product>& products() const { return products_; }
    bool loaded() const { return loaded_; }
    bool working() const { return working_; }
    bool failed() const { return failed_; }
    const std::optional<std::string>& status() const { return status_; }
    const std::optional<std::string>& productsError() const { return productsError_; }
    const std::optional<double>& productsReadAt() const { return productsReadAt_; }
    // A member session is held, or the environment gives the member token "LUMO_VANTOR_TOKEN".
    bool isSignedIn() const;

    // Run after every sign-in and sign-out.
    std::function<void()> onSessionChange;
    // The browser of a sign-in; the member's own browser unless a test sets another.
    std::function<std::shared_ptr<MemberAuthBrowser>()> browser;

    // Reads the server, the sync switch ("vantorSyncEnabled" exactly "1") and the session saved on
    // this device; never fails: what cannot be read counts as off or signed out. Then reads the
    // product list.
    QCoro::Task<> load();
    // Sends what changed to the workspace; the sync engine is not part of this build yet, so it
    // returns at once.
    QCoro::Task<> syncNow(bool quiet);
    // The browser sign-in; a sign-in already running is not started twice. Never throws.
    QCoro::Task<> signIn();
    // Re-reads the workspace's products unless the last read is younger than `maximumAge` seconds.
    QCoro::Task<> refreshProducts(double maximumAge);
    // Stars or unstars the product with the slug here at once, then in the workspace; puts the
    // star back when the workspace refuses.
    QCoro::Task<> setStarred(std::string slug, bool starred);
    // Ends a sign-in that waits for the browser (before the worker threads are joined).
    void cancel() { stop_.request_stop(); }

    // For tests and previews of the window: the state as given, without the service.
    void setStateForTesting(bool loaded, std::optional<VantorMemberSession> session,
                            std::vector<VantorProducts::Product> products);

Q_SIGNALS:
    void changed();

private:
    LumoStore& store_;
    const VantorAccount& account_;
    WorkerPool& workers_;
    const Clock& clock_;
    VantorAccount::Server server_ = VantorAccount::Server::production;
    bool enabled_ = false;
    std::optional<VantorMemberSession> session_;
    std::vector<VantorProducts::Product> products_;
    bool loaded_ = false;
    bool working_ = false;
    bool failed_ = false;
    std::optional<std::string> status_;
    std::optional<std::string> productsError_;
    std::optional<double> productsReadAt_;
    std::stop_source stop_;
};

} // namespace lumo
