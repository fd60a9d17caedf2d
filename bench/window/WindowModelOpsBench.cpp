// The selected app's stored data and derived values, in process, for a large app: 2,000 keywords
// over 40 countries with twelve weekly checks each, a year of daily sales in those countries with
// four releases, and open drafts in ten languages. Selecting the app is timed until its whole
// stored load (keywords, trend, drafts, cycle, release impacts) is in the model; the derived values
// (board, audit, previous scores, advice, audit with drafts) are timed from an emptied cache.
#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelStaging.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/UTCDays.h"
#include "platform/InMemorySecretStore.h"
#include "store/KeywordCheck.h"
#include "store/LumoStore.h"
#include "support/BenchDatabase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>

namespace model_ops_bench {

// All stored times are counted back from this fixed moment, so the data does not depend on the day
// it is written.
constexpr double now = 1'750'000'000;
constexpr double week = 7 * 86400;
constexpr int countryCount = 40;
constexpr int keywordsPerCountry = 50;
constexpr int checksPerKeyword = 12;
// Ties the sales data to the app: the sales rows, the fetched days and the store's vendorNumber
// setting must all carry this value.
const char* const vendor = "85000000";
// The list must hold exactly countryCount codes. With fewer, the remaining entries would be null
// pointers, which the loops below turn into strings.
const char* const countries[countryCount] = {"us", "gb", "de", "fr", "es", "it", "nl", "se", "no", "dk",
                                             "fi", "pl", "pt", "br", "mx", "jp", "kr", "tr", "at", "ch",
                                             "be", "ie", "ca", "au", "nz", "in", "sg", "hk", "tw", "th",
                                             "vn", "id", "my", "ph", "ar", "cl", "co", "za", "ae", "sa"};
const char* const words[] = {"budget", "planner", "money", "expense", "tracker", "savings",
                             "bills",  "finance", "cash",  "wallet",  "spend",   "goals"};

// Builds one check's list of ten top apps as JSON text, using the type's own toJSON so that the
// keys are the ones it writes. The braces evaluate their values from left to right, so the random
// draws always fall in the same order.
std::string topApps(std::mt19937& random) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) {
        const lumo::KeywordCheck::TopApp app{int64_t(300'000'000 + random() % 1'000'000),
                                             std::string(words[random() % std::size(words)]) + " Pro",
                                             int64_t(random() % 90'000),
                                             i % 3 == 0,
                                             4.2,
                                             "Maker " + std::to_string(i)};
        list.push_back(app.toJSON());
    }
    return list.dump();
}

void fill(sqlite3* db) {
    // mt19937 gives the same sequence for the same seed on every platform, so a rebuilt database
    // holds the same values. Adding or moving a draw changes everything drawn after it.
    std::mt19937 random(11);
    std::vector<std::string> tops;
    // The 24,000 checks (40 countries, 50 keywords, 12 checks each) pick from 500 ready lists,
    // which saves building JSON for each of them.
    for (int i = 0; i < 500; ++i)
        tops.push_back(topApps(random));
    lumo::bench::Statement app(
        db, "INSERT INTO apps(id,name,asc_id,store_id,countries,added_at) VALUES(?,?,?,?,?,?)");
    nlohmann::json countryList = nlohmann::json::array();
    for (const char* country : countries)
        countryList.push_back(country);
    app.bind(1, std::string("big")).bind(2, std::string("Budget Planner")).bind(3, std::string("9001"));
    app.bind(4, int64_t{123456}).bind(5, countryList.dump()).bind(6, now - 400 * 86400.0).run();
    // The second app gets no keywords, checks or sales. It is there to be selected in between, so
    // that selecting the large one is a real change.
    app.bind(1, std::string("small")).bind(2, std::string("Small")).bind(3, std::string("9002"));
    app.bind(4, int64_t{654321}).bind(5, std::string(R"(["us"])")).bind(6, now).run();

    lumo::bench::Statement keyword(db,
                                   "INSERT INTO keywords(id,app_id,country,term,idea,source,active,added_at) "
                                   "VALUES(?,?,?,?,?,'owner',1,?)");
    lumo::bench::Statement check(db, "INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,"
                                     "difficulty,top_apps) VALUES(?,?,?,200,?,?,?)");
    // Ids are given out here, 1 to 2,000, so the checks can name their keyword without reading the
    // id back.
    int64_t id = 0;
    for (const char* country : countries)
        for (int k = 0; k < keywordsPerCountry; ++k) {
            ++id;
            // The words repeat every twelve keywords and the number keeps ideas apart: k = 13
            // gives "planner 13". The idea is the same in every country, while the term adds the
            // country, as in "planner 13 us".
            const std::string idea = std::string(words[k % std::size(words)]) + " " + std::to_string(k);
            keyword.bind(1, id).bind(2, std::string("big")).bind(3, std::string(country));
            keyword.bind(4, idea + " " + country).bind(5, idea).bind(6, now - 400 * 86400.0).run();
            for (int c = 0; c < checksPerKeyword; ++c) {
                // The newest check is one day before `now` and each further one a week earlier, so
                // the twelfth is 78 days back. Ranks run from 1 to 200.
                check.bind(1, id).bind(2, now - 86400 - c * week).bind(3, int64_t(1 + random() % 200));
                // Popularity runs from 5 to 99 and difficulty from 0 to 99.
                check.bind(4, int64_t(5 + random() % 95)).bind(5, int64_t(random() % 100));
                check.bind(6, tops[random() % tops.size()]).run();
            }
        }

    lumo::bench::Statement sale(
        db, "INSERT INTO sales(vendor,date,country,sku,parent,apple_id,product_type,units,"
            "proceeds,currency,version) VALUES(?,?,?,?,NULL,'111',?,?,?,'USD',?)");
    lumo::bench::Statement day(db, "INSERT INTO sales_days(vendor,date,fetched_at) VALUES(?,?,?)");
    // Starts at yesterday and goes back 365 days. With two rows per country and day that makes
    // 29,200 sales rows.
    for (int d = 1; d <= 365; ++d) {
        const std::string date = lumo::UTCDays::format(now - d * 86400.0);
        // The version changes where benchStore() puts its releases: days 365 to 271 back sell 1.0,
        // 270 to 181 sell 1.1, 180 to 91 sell 1.2 and the last 90 sell 2.0. Change the two
        // together, or the sales no longer fit the releases.
        const std::string version = d > 270 ? "1.0" : d > 180 ? "1.1" : d > 90 ? "1.2" : "2.0";
        day.bind(1, std::string(vendor)).bind(2, date).bind(3, now).run();
        for (const char* country : countries) {
            sale.bind(1, std::string(vendor))
                .bind(2, date)
                .bind(3, std::string(country))
                .bind(4, std::string("big-sku"));
            sale.bind(5, std::string("1"))
                .bind(6, int64_t(random() % 60))
                .bind(7, 0.0)
                .bind(8, version)
                .run();
            // A second row for the same day and country, which differs only in product type and
            // units.
            sale.bind(1, std::string(vendor))
                .bind(2, date)
                .bind(3, std::string(country))
                .bind(4, std::string("big-sku"));
            sale.bind(5, std::string("7"))
                .bind(6, int64_t(random() % 200))
                .bind(7, 0.0)
                .bind(8, version)
                .run();
        }
    }
}

// The store with the releases, settings and drafts that the store's own calls write.
std::string benchStore() {
    const std::string path = lumo::bench::cachedDatabase("WindowModelOps.sqlite", fill);
    lumo::LumoStore store(path);
    store.setSetting("vendorNumber", std::string(vendor));
    // The same SKU as in the sales rows, which carry no app id of their own.
    store.setAppSetting("big", "sku", std::string("big-sku"), now);
    const char* versions[] = {"1.0", "1.1", "1.2", "2.0"};
    // Releases lie 90 days apart, an hour past the day's offset: r = 0 is 360 days back, r = 1 is
    // 270 and r = 3 is 90.
    for (int r = 0; r < 4; ++r)
        store.saveRelease("big", versions[r], now - (360 - r * 90) * 86400.0 + 3600, "owner", std::nullopt);
    // Adds the ten drafts only when the app has none, so opening a database that already holds
    // them does not double them.
    if (store.proposals("big", {"draft"}).empty())
        for (const char* locale :
             {"de-DE", "fr-FR", "es-ES", "it", "nl-NL", "sv", "ja", "ko", "pt-BR", "tr"}) {
            lumo::ListingText listing;
            listing.locale = locale;
            listing.name = "Budget Planner";
            listing.subtitle = "Plan money and savings goals";
            listing.keywords = "budget,expense,tracker,bills,finance,cash";
            store.addProposal("big", listing, "Local words", {}, "agent");
        }
    return path;
}

// Holds a model with production services, except that the database is the bench's own and secrets
// stay in memory. The settings file lies in the temporary folder, so `home` must be declared
// before `settings`, and both before the model that uses them.
struct ModelHarness {
    QTemporaryDir home;
    QSettings settings{home.filePath("settings.ini"), QSettings::IniFormat};
    std::unique_ptr<lumo::AppModel> model;

    ModelHarness() {
        lumo::AppModel::Services services = lumo::AppModel::Services::production(settings);
        services.databasePath = benchStore();
        services.secrets = std::make_shared<lumo::InMemorySecretStore>();
        model = std::make_unique<lumo::AppModel>(std::move(services));
        // Goes through run() so that the app list is loaded before anything is selected.
        run([this] { model->reloadApps(); });
    }
    // Calls `start`, then handles events until no worker job is in flight. `start` must have put
    // its jobs in flight by the time it returns, or the loop ends before the work begins. The last
    // processEvents() handles what was still queued when the count reached zero.
    template <typename Start> void run(Start start) {
        start();
        while (model->workers().inFlight() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
    }
    // Returns seconds, the unit SetIterationTime expects, from the call until the load has been
    // handled.
    double select(const std::string& appID) {
        const auto begin = std::chrono::steady_clock::now();
        run([&] { model->setSelectedAppID(appID); });
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
};

ModelHarness& harness() {
    static int argc = 1;
    static char name[] = "WindowModelOpsBench";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static QCoreApplication* application = new QCoreApplication(argc, argv);
    // Made after the application, whose event loop its constructor already needs. Neither is ever
    // deleted, so no destructor order has to be kept at exit.
    static ModelHarness* made = new ModelHarness;
    return *made;
}

void SelectTheLargeAppsStoredData(benchmark::State& state) {
    ModelHarness& bench = harness();
    for (auto _ : state) {
        // Moves away from the large app first, untimed, because selecting it again while it is
        // selected would be no change.
        bench.select("small");
        state.SetIterationTime(bench.select("big"));
    }
    // Read after the last selection, when the large app's data is in the model, so the counters
    // show how much was loaded.
    state.counters["keywords"] = double(bench.model->keywords().statuses().size());
    state.counters["history"] = double(bench.model->impact().impactHistory().size());
}
BENCHMARK(SelectTheLargeAppsStoredData)->UseManualTime()->Unit(benchmark::kMillisecond);

void DerivedValuesOfTheLargeApp(benchmark::State& state) {
    ModelHarness& bench = harness();
    // The selection bench may have left the large app selected already. Run alone through a
    // filter, this bench has to load it itself.
    if (bench.model->selectedAppID() != "big") bench.select("big");
    lumo::AppModel& model = *bench.model;
    // Must be a copy, since the loop empties the model's own list before putting these back.
    const std::vector<lumo::Proposal> proposals = model.keywords().proposals();
    for (auto _ : state) {
        // Resetting the cache is kept out of the time. What is measured is the sum of all five
        // values below, not one of them.
        state.PauseTiming();
        lumo::ModelStaging(model).setProposals({});
        lumo::ModelStaging(model).setProposals(proposals); // empties the cache, as a new draft does
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.keywords().board());
        benchmark::DoNotOptimize(model.keywords().audit());
        benchmark::DoNotOptimize(model.keywords().previousScores());
        benchmark::DoNotOptimize(model.keywords().advice());
        benchmark::DoNotOptimize(model.keywords().draftAudit());
    }
    state.counters["rows"] = double(model.keywords().board().size());
    state.counters["drafts"] = double(model.keywords().previewDrafts().size());
}
BENCHMARK(DerivedValuesOfTheLargeApp)->Unit(benchmark::kMillisecond);

} // namespace model_ops_bench
