#include "ServerMode.h"

#include "PublishedCatalog.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsAccess.h"
#include "ads/AppleAdsVault.h"
#include "asc/AppleAccess.h"
#include "base/CurlHTTPClient.h"
#include "base/DescriptorInput.h"
#include "base/DescriptorOutput.h"
#include "base/EndSignalWatch.h"
#include "base/EndSignals.h"
#include "base/ErrorLine.h"
#include "mcp/MCPServer.h"
#include "platform/SecretServiceStore.h"
#include "pricing/WorldBank.h"
#include "research/PublicStore.h"
#include "store/LumoStore.h"
#include "tracking/Tracker.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <unistd.h>

namespace lumo {

namespace {

// The remote services of one server process, each built when a tool first needs it; a service
// without credentials stays absent. Until then no secret is read (so the Secret Service layer is not
// loaded), nothing is asked of the web service, and libcurl is not set up.
class ServerClients final : public MCPServer::ClientSource {
public:
    explicit ServerClients(LumoStore& store) : store_(store) {}

    PublicStore* publicStore() override { return sharedPublicStore().get(); }

    AppStoreConnect* asc() override {
        std::call_once(ascBuilt_, [this] {
            asc_ = AppleAccess::client(account(), server(), http(), SystemClock::shared());
        });
        return asc_.get();
    }

    AppleAds* ads() override {
        std::call_once(adsBuilt_, [this] {
            AppleAdsAccess::Choice choice =
                AppleAdsAccess::client(account(), server(), AppleAdsVault(secrets_), http());
            ads_ = std::move(choice.client);
            adsKeyringFailure_ = choice.keyringFailure;
        });
        return ads_.get();
    }

    std::optional<std::int32_t> adsKeyringFailure() override {
        ads();
        return adsKeyringFailure_;
    }

    Tracker* tracker() override {
        std::call_once(trackerBuilt_, [this] {
            tracker_ = std::make_unique<Tracker>(store_, sharedPublicStore(), asc(), ads());
        });
        return tracker_.get();
    }

    MCPServer::WorldBankAccess worldBank() override { return {http().get(), WorldBank::productionBase}; }
    const VantorAccount* vantor() override { return &account(); }

private:
    const std::shared_ptr<HTTPClient>& http() {
        // Past start-up the server keeps standard error quiet: a client that never reads it would
        // otherwise fill its pipe. The tool's answer carries what went wrong.
        std::call_once(httpBuilt_, [this] {
            http_ = std::make_shared<CurlHTTPClient>(CurlHTTPClient::FailureLog::none);
        });
        return http_;
    }

    const std::shared_ptr<PublicStore>& sharedPublicStore() {
        std::call_once(publicStoreBuilt_, [this] { publicStore_ = std::make_shared<PublicStore>(http()); });
        return publicStore_;
    }

    const VantorAccount& account() {
        std::call_once(accountBuilt_, [this] { account_.emplace(secrets_, http()); });
        return *account_;
    }

    // Read once, so that both clients speak to the same server.
    VantorAccount::Server server() {
        std::call_once(serverRead_, [this] { server_ = account().server(store_); });
        return server_;
    }

    LumoStore& store_;
    SecretServiceStore secrets_;
    std::once_flag httpBuilt_, publicStoreBuilt_, accountBuilt_, serverRead_, ascBuilt_, adsBuilt_,
        trackerBuilt_;
    std::shared_ptr<HTTPClient> http_;
    std::shared_ptr<PublicStore> publicStore_;
    std::optional<VantorAccount> account_;
    VantorAccount::Server server_ = VantorAccount::Server::production;
    std::shared_ptr<AppStoreConnect> asc_;
    std::shared_ptr<AppleAds> ads_;
    std::optional<std::int32_t> adsKeyringFailure_;
    std::unique_ptr<Tracker> tracker_;
};

} // namespace

int runServerMode() {
    // A client that goes away mid-reply must not kill the process; the failed write ends the loop.
    std::signal(SIGPIPE, SIG_IGN);
    // Nor may the first signal to end it: input then reads as ended, the call in flight is asked to
    // stop and its reply leaves whole, unless nobody reads it for a moment. A second ends it at once.
    const int endSignals = EndSignals::descriptor();
    EndSignalWatch ending;
    std::unique_ptr<LumoStore> store;
    try {
        store = std::make_unique<LumoStore>(LumoStore::defaultPath());
    } catch (const std::exception& error) {
        writeErrorLine(std::string("Vantor Lumo MCP failed to start: ") + error.what());
        // Whatever started the server learns it never ran, as it does from the window.
        return 1;
    }
    // Buffered streams of their own over standard input and output, as the standard streams get
    // when their stdio sync is switched off, which would allocate buffers for all eight of them.
    DescriptorInput inputBuffer(STDIN_FILENO, endSignals);
    DescriptorOutput outputBuffer(STDOUT_FILENO, endSignals);
    std::istream input(&inputBuffer);
    std::ostream output(&outputBuffer);
    ServerClients clients(*store);
    MCPServer server(*store, clients);
    server.publishCatalog(publishedCatalog(), publishedListEnd());
    server.run(input, output, ending.token());
    return 0;
}

} // namespace lumo
