// Sales and analytics reads on a database of realistic size: 1,000,000 daily sales rows of one vendor
// (10 apps, each with 4 in-app purchases, first downloads, updates and purchases in 40 countries over
// 417 days, a new version every 30 days), and a year of App Analytics rows for 5 apps (both reports,
// 40 territories and 5 sources a day: 146,000 rows per app). Generated once into build/bench-cache/.
#include "support/BenchDatabase.h"
#include "base/UTCDays.h"
#include "impact/VisibilityImpact.h"
#include "pricing/ReleaseImpact.h"
#include "store/LumoStore.h"

#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace sales_bench {

using lumo::bench::Statement;
using lumo::bench::timeCalls;

constexpr int appCount = 10;
constexpr int purchasesPerApp = 4;
constexpr int countryCount = 40;
constexpr int salesDays = 417;
constexpr int daysPerVersion = 30;
constexpr int visibilityApps = 5;
constexpr int visibilityDays = 365;
const char* const firstDay = "2024-01-01";
const char* const sources[] = {"App Store search", "App Store browse", "App referrer", "Web referrer",
                               "Unavailable"};

std::string appID(int app) {
    return std::to_string(1'000'000 + app);
}

std::string country(int index) {
    return {static_cast<char>('A' + index / 26), static_cast<char>('A' + index % 26)};
}

std::string version(int dayIndex) {
    return "1." + std::to_string(dayIndex / daysPerVersion);
}

void fillSales(sqlite3* db, std::mt19937& random) {
    Statement sale(db,
                   "INSERT INTO sales(vendor,date,country,sku,parent,apple_id,product_type,units,proceeds,"
                   "currency,version) VALUES('85',?,?,?,?,?,?,?,?,'USD',?)");
    Statement fetched(db, "INSERT INTO sales_days(vendor,date,fetched_at) VALUES('85',?,0)");
    std::uniform_int_distribution<int64_t> units(1, 40);
    for (int d = 0; d < salesDays; ++d) {
        const std::string date = lumo::UTCDays::adding(firstDay, d).value();
        fetched.bind(1, date).run();
        for (int a = 0; a < appCount; ++a) {
            const std::string sku = "app-" + std::to_string(a);
            for (int c = 0; c < countryCount; ++c) {
                for (const char* type : {"1", "7"}) {
                    sale.bind(1, date).bind(2, country(c)).bind(3, sku).bindNull(4).bind(5, appID(a));
                    sale.bind(6, std::string(type))
                        .bind(7, units(random))
                        .bind(8, 0.0)
                        .bind(9, version(d))
                        .run();
                }
                for (int p = 0; p < purchasesPerApp; ++p) {
                    sale.bind(1, date)
                        .bind(2, country(c))
                        .bind(3, sku + "-iap-" + std::to_string(p))
                        .bind(4, sku);
                    sale.bind(5, appID(a) + std::to_string(p))
                        .bind(6, std::string("IA1"))
                        .bind(7, units(random));
                    sale.bind(8, 0.7).bind(9, std::string()).run();
                }
            }
        }
    }
}

void fillVisibility(sqlite3* db, std::mt19937& random) {
    Statement app(db, "INSERT INTO apps(id,name,countries,added_at) VALUES(?,?,'[\"us\"]',0)");
    Statement row(
        db, "INSERT INTO visibility_rows(app_id,report,date,territory,source,impressions,impressions_unique,"
            "page_views,page_views_unique,first_downloads,redownloads) VALUES(?,?,?,?,?,?,?,?,?,?,?)");
    Statement reported(db, "INSERT INTO visibility_days(app_id,report,date,processing_date) VALUES(?,?,?,?)");
    std::uniform_int_distribution<int64_t> count(0, 500);
    for (int a = 0; a < visibilityApps; ++a) {
        app.bind(1, appID(a)).bind(2, "App " + std::to_string(a)).run();
        for (int d = 0; d < visibilityDays; ++d) {
            const std::string date = lumo::UTCDays::adding(firstDay, d).value();
            for (const char* report : {"engagement", "downloads"}) {
                reported.bind(1, appID(a)).bind(2, std::string(report)).bind(3, date).bind(4, date).run();
                const bool engagement = report[0] == 'e';
                for (int c = 0; c < countryCount; ++c)
                    for (const char* source : sources) {
                        row.bind(1, appID(a)).bind(2, std::string(report)).bind(3, date).bind(4, country(c));
                        row.bind(5, std::string(source));
                        for (int column = 6; column <= 9; ++column)
                            row.bind(column, engagement ? count(random) : int64_t{0});
                        row.bind(10, engagement ? int64_t{0} : count(random));
                        row.bind(11, engagement ? int64_t{0} : count(random)).run();
                    }
            }
        }
    }
}

const std::string& database() {
    static const std::string path = lumo::bench::cachedDatabase("Sales.sqlite", [](sqlite3* db) {
        std::mt19937 random(7);
        fillSales(db, random);
        fillVisibility(db, random);
    });
    return path;
}

// Every version of one app from its 100,000 sales rows, written as releases. The releases are removed
// between runs (untimed), so every run infers and writes all of them.
void ReleasesInferredFromSales(benchmark::State& state) {
    lumo::LumoStore store(database());
    store.saveApp(
        {appID(3), "App", std::nullopt, std::nullopt, std::nullopt, "en-US", std::nullopt, {"us"}, 0});
    int64_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lumo::SQLite(database()).exec("DELETE FROM releases");
        state.ResumeTiming();
        written = store.recordReleasesFromSales("85", appID(3));
    }
    state.counters["releases"] = static_cast<double>(written);
}
BENCHMARK(ReleasesInferredFromSales)->Unit(benchmark::kMillisecond);

// The app model's read for one release: the app's rows from 29 days before to 29 days after it, then
// the comparison of 28 days on each side.
void DownloadsAroundARelease(benchmark::State& state) {
    lumo::LumoStore store(database());
    const std::string release = lumo::UTCDays::adding(firstDay, 300).value();
    std::size_t rows = 0;
    timeCalls(state, [&] {
        const auto sales = store.appSalesRows("85", "app-3", lumo::UTCDays::adding(release, -29).value(),
                                              lumo::UTCDays::adding(release, 29).value());
        rows = sales.size();
        return lumo::ReleaseImpact::compute("1.10", release, sales, "app-3",
                                            lumo::UTCDays::adding(release, 29).value(), 28);
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(DownloadsAroundARelease)->UseManualTime()->Unit(benchmark::kMillisecond);

// One app's analytics rows over a year, both reports joined per day, territory and source.
void VisibilityRowsOfAYear(benchmark::State& state) {
    lumo::LumoStore store(database());
    std::size_t rows = 0;
    timeCalls(state, [&] {
        auto result = store.visibilityRows(appID(2), "2024-01-01", "2024-12-31");
        rows = result.size();
        return result;
    });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(VisibilityRowsOfAYear)->UseManualTime()->Unit(benchmark::kMillisecond);

// What the window and the agent tool ask for the latest release, live 35 days before the last reported
// day: the rows, reported days and territories from 29 days before it on, and the whole analysis.
void VisibilityOfTheLatestRelease(benchmark::State& state) {
    lumo::LumoStore store(database());
    const std::string lastDay = lumo::UTCDays::adding(firstDay, visibilityDays - 1).value();
    const double liveAt = lumo::UTCDays::parse(lumo::UTCDays::adding(lastDay, -35).value()).value() + 43'200;
    const lumo::Release release{0, appID(2), "2.0", liveAt, "owner", std::nullopt};
    timeCalls(state, [&] { return lumo::VisibilityImpact::measure(store, appID(2), release, std::nullopt); });
}
BENCHMARK(VisibilityOfTheLatestRelease)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace sales_bench
