// The window's App Store Connect client (a key on this machine, else the web service's tokens) and
// the vendor number its sales reports are read for.
#include "app/model/ConnectionsModel.h"
#include "app/model/ModelContext.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/VantorSync.h"
#include "asc/AppleAccess.h"
#include "base/Text.h"
#include "store/LumoStore.h"

namespace lumo {

// Builds the client on a worker, publishes it with its token source, then finds out whether it can
// get a token. A local key ends the work early; for other sources a token is fetched, and the
// vendor number that comes with the tokens may be adopted.
QCoro::Task<> ConnectionsModel::connectAppStoreConnect() {
    const VantorAccount::Server server = vantor_.server();
    const VantorAccount* account = &account_;
    std::shared_ptr<HTTPClient> http = ctx_.http;
    const Schedule* clock = &ctx_.schedule;
    const std::string base =
        endpoints_.ascBase.empty() ? AppStoreConnect::productionBase : endpoints_.ascBase;
    std::shared_ptr<AppStoreConnect> built =
        co_await ctx_.workers.run([account, server, &http, clock, &base] {
            return AppleAccess::client(*account, server, http, *clock, base);
        });
    setAsc(std::move(built));
    setAscSource(asc() ? std::optional(asc()->tokenKind()) : std::nullopt);

    // This copy keeps the client alive across the awaits below, even if another connect replaces
    // the field meanwhile.
    const std::shared_ptr<AppStoreConnect> client = this->asc();
    if (!client) {
        setAppleProblem(vantor_.session() ? std::nullopt
                                          : std::optional<std::string>("Sign in with Vantor."));
        co_return;
    }
    // A local key is taken as connected without fetching a token, and no vendor number is adopted
    // from it.
    if (client->tokenKind().value == ASCTokenSource::Kind::Case::localKey) {
        setAppleProblem(std::nullopt);
        co_return;
    }
    const double now = ctx_.schedule.now();
    try {
        // The token itself is dropped here; the call matters because its failure supplies the text
        // for `appleProblem`.
        co_await ctx_.workers.run([&client, now] { client->tokens().token(now); });
    } catch (const std::exception& error) {
        setAppleProblem(std::string(error.what()));
        co_return;
    }
    setAppleProblem(std::nullopt);

    const std::optional<std::string> offered = client->tokens().vendorID();
    if (!offered) co_return;
    LumoStore* store = &ctx_.store;
    // The owner's own number, or one adopted before, always stays: read and written in one
    // transaction, and never written when it couldn't be read.
    try {
        const bool adopted = co_await ctx_.workers.inOrder([store, &offered] {
            return store->transaction([&] {
                const std::optional<std::string> stored = store->setting(vendorNumberKey);
                // An empty stored number counts as missing, as it does in salesVendor. With "123"
                // stored and "456" offered, this returns false and nothing is written.
                if (stored && !stored->empty()) return false;
                store->setSetting(vendorNumberKey, offered);
                return true;
            });
        });
        // The field follows only once the transaction has returned, so a failed write leaves it as
        // it was.
        if (adopted) setVendorNumber(offered);
    } catch (const std::exception& error) {
        // A failed save is only a message: `appleProblem` stays none, because the connection
        // itself works.
        ctx_.setMessage("Couldn't save the vendor number App Store Connect gave for sales reports. " +
                        std::string(error.what()));
    }
}

// Returns false only when the store throws, after the message has been set.
QCoro::Task<bool> ConnectionsModel::saveVendorNumber(std::string typed) {
    const std::string trimmed = Text::trimmedSpaces(typed);
    // Blank input becomes none rather than an empty string, so the setting is removed instead of
    // being stored as "".
    const std::optional<std::string> value = trimmed.empty() ? std::nullopt : std::optional(trimmed);
    LumoStore* store = &ctx_.store;
    try {
        co_await ctx_.workers.inOrder([store, &value] { store->setSetting(vendorNumberKey, value); });
    } catch (const std::exception& error) {
        ctx_.setMessage(std::string("Couldn't save the vendor number. ") + error.what());
        co_return false;
    }
    co_return true;
}

} // namespace lumo
