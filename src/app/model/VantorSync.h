#pragma once

#include "account/VantorAccount.h"
#include "account/VantorProducts.h"
#include "signin/VantorMemberSession.h"

#include <QObject>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace lumo {

class LumoStore;
class WorkerPool;

// The window's controller of the web service: which server is in use, whether the workspace copy
// is switched on, and the member session kept on this device. The model reads these and installs
// its session hook. Signing in, the workspace copy itself and the product list belong to the
// settings work and are not part of this build yet.
class VantorSync : public QObject {
    Q_OBJECT
public:
    VantorSync(LumoStore& store, const VantorAccount& account, WorkerPool& workers,
               QObject* parent = nullptr);

    VantorAccount::Server server() const { return server_; }
    bool enabled() const { return enabled_; }
    const std::optional<VantorMemberSession>& session() const { return session_; }
    const std::vector<VantorProducts::Product>& products() const { return products_; }
    bool loaded() const { return loaded_; }

    // Run after every sign-in and sign-out.
    std::function<void()> onSessionChange;

    // Reads the server, the sync switch ("vantorSyncEnabled" exactly "1") and the session saved on
    // this device; never fails: what cannot be read counts as off or signed out.
    QCoro::Task<> load();
    // Sends what changed to the workspace; the sync engine is not part of this build yet, so it
    // returns at once.
    QCoro::Task<> syncNow(bool quiet);

Q_SIGNALS:
    void changed();

private:
    LumoStore& store_;
    const VantorAccount& account_;
    WorkerPool& workers_;
    VantorAccount::Server server_ = VantorAccount::Server::production;
    bool enabled_ = false;
    std::optional<VantorMemberSession> session_;
    std::vector<VantorProducts::Product> products_;
    bool loaded_ = false;
};

} // namespace lumo
