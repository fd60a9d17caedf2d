#pragma once

#include "ManualSchedule.h"
#include "app/model/ModelStaging.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "platform/InMemorySecretStore.h"
#include "store/LumoStore.h"

#include <QSettings>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lumo::testing {

// A model over a real store in a temporary folder, on a manual schedule, with an in-memory secret
// store, user defaults in the folder and no network. `server` is a second connection to the same
// database, as the MCP server process has.
class ModelFixture : public ::testing::Test {
protected:
    ModelFixture();
    ~ModelFixture() override;

    AppModel& model();
    // Writes into the model what its operations would have, to stage a state.
    ModelStaging stage() { return ModelStaging(model()); }
    // Builds the model now (tests that prepare the store first call it after).
    AppModel& makeModel();
    // Ends the model now, closing its connections (before a fake server of the test goes).
    void closeModel();
    // Lets the model's work run until nothing is in flight.
    void settle();
    // Moves the schedule forward, settling after every wake-up.
    void advance(double seconds);

    TrackedApp addApp(const std::string& id, const std::string& name,
                      std::vector<std::string> countries = {"us"});
    // A keyword of the app with the given ranks, oldest first, one week apart before now.
    TrackedKeyword addKeyword(const std::string& appID, const std::string& country, const std::string& term,
                              const std::vector<std::optional<int64_t>>& ranks, int64_t popularity = 40);
    // Runs a statement on a raw connection to the database (to break tables on purpose).
    void exec(const std::string& sql);
    // Stores a long value for the app's setting, then overwrites the pages that hold it in the
    // file, as a disk would: reading that one setting meets damage, every other row reads.
    void damageSetting(const std::string& appID, const std::string& key);

    // Holds the model's quick worker threads (all of them, or `count`) until `release` is called.
    void holdWorkers(int count = -1);
    // Holds every thread of the model's lane for long jobs until `release` is called.
    void holdLongWorkers();
    void release();
    // Starts the model on app `from`, then selects `to` with every quick worker held: an owner who
    // switches apps before the new app's results arrive. `release` lets them come.
    void switchAppsBeforeResults(const std::string& from, const std::string& to);

    // What the model reads from the environment ("LUMO_VANTOR_URL", "LUMO_VANTOR_TOKEN", ...).
    std::map<std::string, std::string> environment;
    // Where the model's public App Store clients go (nowhere unless a test points them at a fake).
    PublicStore::Hosts publicStoreHosts{"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9"};
    // What the model's agent runner starts its programs with (nothing unless a test says).
    AgentPrograms agentPrograms;
    // The model's secret store, which a test can make act like an unreachable Secret Service.
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    // Where the model's Apple Ads clients go (Apple's own unless a test points them at a fake).
    std::string adsTokenURL;
    std::string adsAPIBase;
    // The web service's two servers (nowhere unless a test points them at a fake).
    VantorServerURLs servers{"http://127.0.0.1:9", "http://127.0.0.1:9"};
    TempFolder folder;
    ManualSchedule schedule;
    RecordingSleeper sleeper; // the public store's rate limits never wait for real
    std::unique_ptr<QSettings> defaults;
    std::unique_ptr<LumoStore> server;

private:
    struct Gate;
    void hold(QThreadPool& threads, int count);
    std::shared_ptr<Gate> gate_;
    std::unique_ptr<AppModel> model_;
};

// Whether a label under `root` that `root` shows reads exactly `text`.
bool showsLabel(QWidget& root, const QString& text);

} // namespace lumo::testing
