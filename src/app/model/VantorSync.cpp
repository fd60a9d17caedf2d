#include "app/model/VantorSync.h"

#include "app/model/WorkerPool.h"
#include "store/LumoStore.h"

namespace lumo {

VantorSync::VantorSync(LumoStore& store, const VantorAccount& account, WorkerPool& workers, QObject* parent)
    : QObject(parent), store_(store), account_(account), workers_(workers) {}

QCoro::Task<> VantorSync::load() {
    struct Read {
        VantorAccount::Server server = VantorAccount::Server::production;
        bool enabled = false;
        std::optional<VantorMemberSession> session;
    };
    const Read read = co_await workers_.run([this] {
        Read result;
        result.server = account_.server(store_);
        try {
            result.enabled = store_.setting(VantorAccount::syncEnabledKey) == std::optional<std::string>("1");
        } catch (const std::exception&) {
        }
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
    Q_EMIT changed();
}

QCoro::Task<> VantorSync::syncNow(bool) {
    co_return;
}

} // namespace lumo
