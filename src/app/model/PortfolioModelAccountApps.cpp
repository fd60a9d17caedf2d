// The App Store Connect account's apps, which the workspace-only apps' details look their app up in.
#include "app/model/ModelContext.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "asc/AppStoreConnect.h"

namespace lumo {

QCoro::Task<> PortfolioModel::loadAccountApps(std::shared_ptr<AppStoreConnect> asc) {
    std::vector<ASCApp> apps;
    if (asc) {
        try {
            apps = co_await ctx_.workers.run([&asc] { return asc->apps(); });
        } catch (const std::exception&) {
            apps.clear();
        }
    }
    setAccountApps(std::move(apps));
}

} // namespace lumo
