/*
 * Builds an application model on a manual clock and a database in a temporary folder, and drives
 * it one step at a time. Tests fill the database through `server`, then have the model built, on
 * request or at its first use. From there `settle` pumps events until the workers are idle, and
 * `advance` alternates it with the clock. One shared gate blocks worker threads to stage late
 * results, and `release` opens it, at the latest in the destructor.
 */
#include "ModelFixture.h"

#include "app/model/runtime/WorkerPool.h"
#include "base/CurlHTTPClient.h"
#include "platform/InMemorySecretStore.h"
#include "store/KeywordCheck.h"

#include <QCoreApplication>
#include <QLabel>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace lumo::testing {

// Each blocked job holds a shared pointer to this, so it outlives the fixture's own, which
// `release` drops while jobs may still be waking.
struct ModelFixture::Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

ModelFixture::ModelFixture()
    : defaults(std::make_unique<QSettings>(QString::fromStdString(folder.file("defaults.ini")),
                                           QSettings::IniFormat)),
      server(std::make_unique<LumoStore>(folder.file("Lumo.sqlite"), schedule)) {}

ModelFixture::~ModelFixture() {
    // Held jobs must end first: a thread pool waits for its running jobs when it is destroyed, and
    // these wait for the gate.
    release();
    // Whatever is still in flight or asleep ends inside the model's destructor: nothing is settled
    // here first, so every test also checks that a close leaves no operation behind.
    model_.reset();
}

AppModel& ModelFixture::makeModel() {
    AppModel::Services services;
    services.databasePath = folder.file("Lumo.sqlite");
    services.schedule = &schedule;
    services.secrets = secrets;
    services.http = std::make_shared<CurlHTTPClient>();
    services.defaults = defaults.get();
    // Looks the name up at each call, so a variable a test changes later is seen by the next read;
    // a name not in the map reads as unset.
    services.environment = [this](const std::string& name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
    services.servers = servers;
    services.adsKeyFile = folder.file("apple-ads/config.json");
    services.publicStore = publicStoreHosts;
    services.sleeper = &sleeper;
    services.developerFolder = folder.file("Developer");
    services.worldBankBase = "http://127.0.0.1:9";
    services.agentPrograms = agentPrograms;
    services.adsTokenURL = adsTokenURL;
    services.adsAPIBase = adsAPIBase;
    model_ = std::make_unique<AppModel>(std::move(services));
    settle();
    return *model_;
}

AppModel& ModelFixture::model() {
    return model_ ? *model_ : makeModel();
}

void ModelFixture::closeModel() {
    model_.reset();
}

void ModelFixture::settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // One idle pass is not enough, as handling a result may start more work: a busy pass sets the
    // count back to 0, and three idle ones in a row end the loop.
    int quiet = 0;
    while (quiet < 3) {
        QCoreApplication::processEvents();
        quiet = model_ && model_->workers().inFlight() > 0 ? 0 : quiet + 1;
        // `processEvents` alone leaves objects passed to `deleteLater` alive, so they are deleted
        // here while work is in flight.
        if (quiet == 0) {
            // A worker answers within microseconds; a whole millisecond per wait made long advances
            // of the clock, which wake the model's two-second watch thousands of times, crawl.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "The model's work did not settle.";
            return;
        }
    }
}

void ModelFixture::advance(double seconds) {
    // Settling between wake-ups lets a loop go back to sleep before the next due sleeper is
    // sought: a two-second loop wakes five times in ten seconds, not once.
    schedule.advance(seconds, [this] { settle(); });
    settle();
}

TrackedApp ModelFixture::addApp(const std::string& id, const std::string& name,
                                std::vector<std::string> countries) {
    TrackedApp app;
    app.id = id;
    app.name = name;
    app.countries = std::move(countries);
    app.addedAt = schedule.now();
    server->saveApp(app);
    return app;
}

TrackedKeyword ModelFixture::addKeyword(const std::string& appID, const std::string& country,
                                        const std::string& term,
                                        const std::vector<std::optional<int64_t>>& ranks,
                                        int64_t popularity) {
    const TrackedKeyword keyword =
        server->addKeyword(appID, country, term, std::nullopt, std::nullopt, std::nullopt, "owner");
    for (size_t i = 0; i < ranks.size(); ++i) {
        KeywordCheck check;
        // Three ranks are dated 21, 14 and 7 days back, so even the newest check is a week old; a
        // rank without a value is saved as a check that has none.
        check.checkedAt = schedule.now() - static_cast<double>(ranks.size() - i) * 7 * 86400;
        check.rank = ranks[i];
        check.popularity = popularity;
        server->saveCheck(check, keyword.id);
    }
    return keyword;
}

void ModelFixture::exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file("Lumo.sqlite").c_str(), &db), SQLITE_OK);
    // The model's own connection may be writing at that moment; wait as every connection does.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(status, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

void ModelFixture::damageSetting(const std::string& appID, const std::string& key) {
    // Longer than a page: the value lies on overflow pages of its own, which no other row shares.
    server->setAppSetting(appID, key, std::string(3 * 4096, 'v'), schedule.now());
    // Moves the value from the write-ahead log into the database file; left in the log, it would
    // be read from there and the damage below missed.
    exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string path = folder.file("Lumo.sqlite");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat "
                                 "WHERE name = 'app_settings' AND pagetype = 'overflow'",
                                 -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    std::vector<std::pair<int64_t, int64_t>> pages;
    while (sqlite3_step(statement) == SQLITE_ROW)
        pages.emplace_back(sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    ASSERT_FALSE(pages.empty());
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        for (const auto& [page, size] : pages) {
            const std::string garbage(static_cast<size_t>(size), '\xa5');
            // Pages count from 1: with pages of 4096 bytes, page 5 begins at byte 16384.
            file.seekp((page - 1) * size);
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
    }
    // A commit after the damage makes every connection drop the pages it kept from before.
    exec("CREATE TABLE IF NOT EXISTS damage_noted(at REAL); INSERT INTO damage_noted VALUES (1)");
}

void ModelFixture::switchAppsBeforeResults(const std::string& from, const std::string& to) {
    makeModel();
    model().start();
    settle();
    model().setSelectedAppID(from);
    settle();
    // Held only once the work for `from` has settled; a quick job that the next selection starts
    // then finds no free thread.
    holdWorkers();
    model().setSelectedAppID(to);
}

void ModelFixture::holdWorkers(int count) {
    QThreadPool& threads = model().workers().threads();
    hold(threads, count < 0 ? threads.maxThreadCount() : count);
}

void ModelFixture::holdLongWorkers() {
    QThreadPool& lane = model().workers().longLane();
    hold(lane, lane.maxThreadCount());
}

void ModelFixture::hold(QThreadPool& threads, int count) {
    // Both lanes wait on the same gate, so one `release` frees them together; holding again
    // afterwards makes a new, closed one.
    if (!gate_) gate_ = std::make_shared<Gate>();
    for (int i = 0; i < count; ++i)
        threads.start([gate = gate_] {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
        });
}

void ModelFixture::release() {
    if (!gate_) return;
    {
        // Set under the lock, so that a job between its check and its wait cannot miss the
        // notification.
        std::lock_guard lock(gate_->mutex);
        gate_->open = true;
    }
    gate_->opened.notify_all();
    gate_.reset();
}

bool showsLabel(QWidget& root, const QString& text) {
    // `isVisibleTo` asks whether the label would show if `root` did, so a screen never shown on
    // the desktop can be tested.
    for (auto* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && label->text() == text) return true;
    return false;
}

} // namespace lumo::testing
