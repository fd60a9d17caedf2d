/*
 * Fetches the apps of the connected App Store Connect account on a worker and hands them to the
 * portfolio, which gets an empty list when there is no client or the request throws.
 */
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"

namespace lumo {

QCoro::Task<> AppModel::loadAccountApps() {
    const std::shared_ptr<AppStoreConnect> asc = connections_->asc();
    std::vector<ASCApp> apps;
    if (asc) {
        try {
            apps = co_await workers_->run([&asc] { return asc->apps(); });
        } catch (const std::exception&) {
            apps.clear();
        }
    }
    portfolio_->setAccountApps(std::move(apps));
}

} // namespace lumo
