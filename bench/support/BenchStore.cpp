// The benchmarks' large store: 20 apps, 5,000 keywords (one app with 1,000 of them), 1,000,000 checks
// with their top-apps JSON, and a year of weekly Apple Ads figures, generated once into
// build/bench-cache/ and reused by later runs.
#include "support/BenchStore.h"

#include "base/TextMatch.h"
#include "store/KeywordCheck.h"
#include "store/LumoStore.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::bench {

namespace {

constexpr int appCount = 20;
constexpr int keywordCount = 5000;
constexpr int bigAppKeywords = 1000;
constexpr int checksPerKeyword = 200;
constexpr int adsWeeks = 52;
constexpr double now = largeStoreNow;
constexpr double week = 7 * 86400;
const char* const countries[] = {"us", "de", "fr", "jp", "gb", "es", "it", "br"};
const char* const words[] = {"photo",   "editor", "notes",   "budget",   "habit",   "tracker",
                             "scan",    "pdf",    "vpn",     "timer",    "fitness", "sleep",
                             "music",   "study",  "planner", "recipe",   "weather", "todo",
                             "journal", "flash",  "cards",   "language", "widget",  "calm"};

std::filesystem::path cacheFile() {
    const auto buildFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    return buildFolder / "bench-cache" / "StoreQueries.sqlite";
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, double value) {
        sqlite3_bind_double(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& bindNull(int index) {
        sqlite3_bind_null(statement_, index);
        return *this;
    }
    void run() {
        if (sqlite3_step(statement_) != SQLITE_DONE) throw std::runtime_error("insert failed");
        sqlite3_reset(statement_);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

std::string phrase(std::mt19937& random, int words_) {
    std::uniform_int_distribution<size_t> pick(0, std::size(words) - 1);
    std::string text;
    for (int i = 0; i < words_; ++i)
        text += (i ? " " : "") + std::string(words[pick(random)]);
    return text;
}

// Ten top apps as the keyword engine stores them.
std::string topAppsJSON(std::mt19937& random) {
    std::uniform_int_distribution<int64_t> id(300'000'000, 6'000'000'000);
    std::uniform_int_distribution<int64_t> ratings(0, 900'000);
    std::uniform_real_distribution<double> rating(1.0, 5.0);
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < 10; ++i) {
        std::string name = phrase(random, 2);
        name[0] = static_cast<char>(std::toupper(name[0]));
        const lumo::KeywordCheck::TopApp app{id(random),      name + " - " + phrase(random, 3),
                                             ratings(random), i % 3 == 0,
                                             rating(random),  phrase(random, 2) + " Labs, Inc."};
        list.push_back(app.toJSON());
    }
    return list.dump();
}

void generate(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    { lumo::LumoStore created(path); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    exec(db, "PRAGMA synchronous=OFF; BEGIN");
    std::mt19937 random(42);
    std::vector<std::string> topApps;
    for (int i = 0; i < 4000; ++i)
        topApps.push_back(topAppsJSON(random));

    Statement app(db, "INSERT INTO apps(id,name,countries,added_at) VALUES(?,?,?,?)");
    for (int a = 0; a < appCount; ++a)
        app.bind(1, "app-" + std::to_string(a))
            .bind(2, phrase(random, 2))
            .bind(3, std::string(R"(["us"])"))
            .bind(4, now)
            .run();

    Statement keyword(
        db,
        "INSERT INTO keywords(id,app_id,country,term,idea,source,active,added_at) VALUES(?,?,?,?,?,?,?,?)");
    Statement check(
        db, "INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,"
            "rival_ranks) VALUES(?,?,?,?,?,?,?,?)");
    Statement figure(
        db, "INSERT OR IGNORE INTO ads_popularity(country,term,week,popularity,tier,genre,genre_rank,"
            "fetched_at) VALUES(?,?,?,?,?,?,?,?)");
    std::uniform_int_distribution<int> rank(1, 240), percent(0, 99), popularity(5, 100);
    std::uniform_real_distribution<double> jitter(0, 3 * 86400);
    for (int64_t k = 1; k <= keywordCount; ++k) {
        const int appIndex =
            k <= bigAppKeywords ? 0 : 1 + static_cast<int>((k - bigAppKeywords) % (appCount - 1));
        const std::string country = countries[k % std::size(countries)];
        const std::string term = phrase(random, 2) + " " + std::to_string(k);
        keyword.bind(1, k)
            .bind(2, "app-" + std::to_string(appIndex))
            .bind(3, country)
            .bind(4, term)
            .bind(5, term);
        keyword.bind(6, std::string("owner")).bind(7, int64_t{k % 25 == 0 ? 0 : 1}).bind(8, now).run();
        // Weekly checks back from now; every tenth keyword is more than a week overdue.
        const double newest = now - (k % 10 == 0 ? 9 : 2) * 86400.0;
        for (int c = 0; c < checksPerKeyword; ++c) {
            check.bind(1, k).bind(2, newest - c * week - jitter(random));
            if (percent(random) < 30)
                check.bindNull(3);
            else
                check.bind(3, int64_t{rank(random)});
            check.bind(4, int64_t{200})
                .bind(5, int64_t{popularity(random)})
                .bind(6, int64_t{percent(random)});
            check.bind(7, topApps[random() % topApps.size()]);
            if (percent(random) < 20)
                check.bind(8, std::string(R"({"1234567":4,"7654321":18})"));
            else
                check.bindNull(8);
            check.run();
        }
        for (int w = 0; w < adsWeeks; ++w) {
            char day[16];
            const time_t sunday = static_cast<time_t>(now - w * week);
            std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&sunday));
            figure.bind(1, country).bind(2, lumo::TextMatch::termKey(term)).bind(3, std::string(day));
            figure.bind(4, int64_t{popularity(random)})
                .bind(5, int64_t{3})
                .bind(6, std::string("Productivity"));
            figure.bind(7, int64_t{rank(random)}).bind(8, now).run();
        }
    }
    exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

void generateChecks(const std::string& path, int64_t checks) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    { lumo::LumoStore created(path); }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    exec(db, "PRAGMA synchronous=OFF; BEGIN");
    std::mt19937 random(7);
    std::vector<std::string> topApps;
    for (int i = 0; i < 4000; ++i) topApps.push_back(topAppsJSON(random));
    Statement app(db, "INSERT INTO apps(id,name,countries,added_at) VALUES(?,?,?,?)");
    for (int a = 0; a < appCount; ++a)
        app.bind(1, "app-" + std::to_string(a)).bind(2, phrase(random, 2)).bind(3, std::string(R"(["us"])")).bind(4, now).run();
    Statement keyword(db, "INSERT INTO keywords(id,app_id,country,term,idea,source,active,added_at) VALUES(?,?,?,?,?,?,1,?)");
    Statement check(db, "INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps) "
                        "VALUES(?,?,?,?,?,?,?)");
    std::uniform_int_distribution<int> rank(1, 240), percent(0, 99);
    for (int64_t k = 1; k * checksPerKeyword <= checks; ++k) {
        const std::string term = phrase(random, 2) + " " + std::to_string(k);
        keyword.bind(1, k).bind(2, "app-" + std::to_string(k % appCount)).bind(3, std::string("us")).bind(4, term);
        keyword.bind(5, term).bind(6, std::string("owner")).bind(7, now).run();
        for (int c = 0; c < checksPerKeyword; ++c)
            check.bind(1, k).bind(2, now - c * week).bind(3, int64_t{rank(random)}).bind(4, int64_t{200})
                .bind(5, int64_t{percent(random)}).bind(6, int64_t{percent(random)})
                .bind(7, topApps[random() % topApps.size()]).run();
    }
    exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

} // namespace

std::string checkStore(int64_t checks) {
    const auto file = (cacheFile().parent_path() / ("Checks-" + std::to_string(checks) + ".sqlite")).string();
    if (!std::filesystem::exists(file)) {
        std::fprintf(stderr, "Generating %s (once)...\n", file.c_str());
        const std::string partial = file + ".partial";
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(partial + suffix);
        generateChecks(partial, checks);
        std::filesystem::rename(partial, file);
        for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(partial + suffix);
    }
    return file;
}

const std::string& largeStore() {
    static const std::string path = [] {
        const std::string file = cacheFile().string();
        if (!std::filesystem::exists(file)) {
            // Built under another name and renamed when complete, so a cut-short run leaves no cache.
            std::fprintf(stderr, "Generating %s (once)...\n", file.c_str());
            const std::string partial = file + ".partial";
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(partial + suffix);
            generate(partial);
            std::filesystem::rename(partial, file);
            for (const char* suffix : {"-wal", "-shm"})
                std::filesystem::remove(partial + suffix);
        }
        return file;
    }();
    return path;
}

} // namespace lumo::bench
