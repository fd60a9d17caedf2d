#pragma once

#include "app/model/AppModel.h"
#include "app/ui/components/ImageLoader.h"
#include "fakes/FakeAppStore.h"
#include "fakes/FakeAppStoreConnect.h"
#include "fakes/FakeVantorService.h"
#include "fakes/FakeWorldBank.h"
#include "fakes/TestKeys.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace lumo {
class InMemorySecretStore;
}

namespace lumo::sample {

// The remote services the window reads, as loopback fakes answering with the sample store's data:
// App Store Connect (the busiest app's listing, purchase, prices and analytics requests), the web
// service (a signed-in member whose workspace hands out App Store Connect tokens), the World Bank's
// price levels and the public App Store (the app and its competitors, with their screenshots).
// Nothing they serve points past this machine.
class SampleFakes {
public:
    // Scripts the fakes from the sample store written at `databasePath`, with its files beside it.
    explicit SampleFakes(const std::filesystem::path& databasePath);

    // Services over the store at `databasePath` that reach only these fakes, with a member session
    // kept in an in-memory secret store; they start no agent program.
    AppModel::Services services(QSettings& settings, const std::string& databasePath) const;
    // Loads the store's images from the public App Store fake: an https address of its image host is
    // read from the loopback server; any other address is refused.
    ImageLoader::Fetch imageFetch() const;
    // Has the window's images and app icons loaded through `imageFetch`.
    void routeImages() const;
    // What App Store Connect's fake was asked, in order.
    std::vector<testing::RecordedRequest> appStoreConnectRequests() const { return api_.requests(); }

private:
    void serveAccount();
    void serveAppStoreConnect();
    void serveAppStore(const std::filesystem::path& storeFolder);

    testing::TestKey key_ = testing::TestKey::generate();
    testing::FakeAppStoreConnect api_;
    testing::FakeVantorService service_;
    testing::FakeWorldBank bank_;
    testing::FakeAppStore appStore_;
    std::shared_ptr<InMemorySecretStore> secrets_;
};

} // namespace lumo::sample
