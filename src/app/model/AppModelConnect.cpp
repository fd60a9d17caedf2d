// The window's App Store Connect client (a key on this machine, else the web service's tokens) and
// the vendor number its sales reports are read for.
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/VantorSync.h"
#include "asc/AppleAccess.h"
#include "base/Text.h"
#include "store/LumoStore.h"

namespace lumo {

// Builds the client on a worker, publishes it with its token source, then tries it by asking for a
// token. Each early return ends the sequence, so a vendor number is adopted only after that token
// request has succeeded.
QCoro::Task<> AppModel::connectAppStoreConnect() {
    const VantorAccount::Server server = vantor_->server();
    const VantorAccount* account = account_.get();
    std::shared_ptr<HTTPClient> http = http_;
    const Schedule* clock = &schedule_;
    const std::string base = ascBase_.empty() ? AppStoreConnect::productionBase : ascBase_;
    std::shared_ptr<AppStoreConnect> built = co_await workers_->run([account, server, &http, clock, &base] {
        return AppleAccess::client(*account, server, http, *clock, base);
    });
    connections_->setAsc(std::move(built));
    connections_->setAscSource(connections_->asc() ? std::optional(connections_->asc()->tokenKind())
                                                   : std::nullopt);

    const std::shared_ptr<AppStoreConnect> client = connections_->asc();
    if (!client) {
        // With a session but no client the problem text is cleared; the sign-in text appears only
        // when there is no session.
        connections_->setAppleProblem(
            vantor_->session() ? std::nullopt : std::optional<std::string>("Sign in with Vantor."));
        co_return;
    }
    // With a key on this machine no token is requested here and no vendor number is adopted.
    if (client->tokenKind().value == ASCTokenSource::Kind::Case::localKey) {
        connections_->setAppleProblem(std::nullopt);
        co_return;
    }
    const double now = schedule_.now();
    try {
        // The returned token is discarded; the call is made so that a failure shows up now as the
        // Apple problem text.
        co_await workers_->run([&client, now] { client->tokens().token(now); });
    } catch (const std::exception& error) {
        connections_->setAppleProblem(std::string(error.what()));
        co_return;
    }
    connections_->setAppleProblem(std::nullopt);

    const std::optional<std::string> offered = client->tokens().vendorID();
    if (!offered) co_return;
    LumoStore* store = store_.get();
    // The owner's own number, or one adopted before, always stays: read and written in one
    // transaction, and never written when it couldn't be read.
    try {
        const bool adopted = co_await workers_->inOrder([store, &offered] {
            return store->transaction([&] {
                const std::optional<std::string> stored = store->setting(ConnectionsModel::vendorNumberKey);
                // An empty stored string counts as no number, so the offered one replaces it; a
                // stored 123 stays and the transaction returns false.
                if (stored && !stored->empty()) return false;
                store->setSetting(ConnectionsModel::vendorNumberKey, offered);
                return true;
            });
        });
        // Only a number written just now reaches the model; otherwise its value is left alone.
        if (adopted) connections_->setVendorNumber(offered);
    } catch (const std::exception& error) {
        setMessage("Couldn't save the vendor number App Store Connect gave for sales reports. " +
                   std::string(error.what()));
    }
}

QCoro::Task<> AppModel::saveVendorNumber(std::string typed) {
    const std::string trimmed = Text::trimmedSpaces(typed);
    // Input of spaces alone becomes no value, while 123 typed with spaces around it is stored as
    // 123.
    const std::optional<std::string> value = trimmed.empty() ? std::nullopt : std::optional(trimmed);
    LumoStore* store = store_.get();
    try {
        co_await workers_->inOrder([store, &value] { store->setSetting(ConnectionsModel::vendorNumberKey, value); });
    } catch (const std::exception& error) {
        setMessage(std::string("Couldn't save the vendor number. ") + error.what());
        co_return;
    }
    // Reached only after the save succeeded, so the reports are not read again when the number
    // could not be stored.
    co_await impact_->readSalesReportsAfresh();
}

} // namespace lumo
