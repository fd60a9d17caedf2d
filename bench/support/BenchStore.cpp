// The benchmarks' large store: 20 apps, 5,000 keywords (one app with 1,000 of them), 1,000,000 checks
// with their top-apps JSON, and a year of weekly Apple Ads figures, generated once into
// build/bench-cache/ and reused by later runs.
#include "support/BenchStore.h"

#include "support/BenchDatabase.h"

#include "base/TextMatch.h"
#include "store/KeywordCheck.h"

#include <cctype>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace lumo::bench {

namespace {

// The counts multiply: 5,000 keywords times 200 checks make the 1,000,000 checks, and times 52
// weeks make 260,000 ads figures.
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

// Words are drawn with replacement, so one can repeat within a phrase. Each draw advances the
// caller's engine, so adding or moving a call shifts the values drawn after it.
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
        // Braced initializers are evaluated left to right, which fixes the order of the draws; in
        // parentheses the order would be up to the compiler, and one seed could give other texts.
        const lumo::KeywordCheck::TopApp app{id(random),      name + " - " + phrase(random, 3),
                                             ratings(random), i % 3 == 0,
                                             rating(random),  phrase(random, 2) + " Labs, Inc."};
        list.push_back(app.toJSON());
    }
    return list.dump();
}

void generate(sqlite3* db) {
    std::mt19937 random(42);
    std::vector<std::string> topApps;
    // The pool is built once and shared by the checks, about 250 uses of each text, which spares
    // building the JSON a million times.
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
        // Keywords 1 to 1,000 go to app-0 and the rest go round the other 19 apps: k = 1,001 gives
        // 1 + 1 % 19, app-2, and k = 1,019 gives 1 + 19 % 19, app-1. Those apps get 210 or 211
        // keywords each.
        const int appIndex =
            k <= bigAppKeywords ? 0 : 1 + static_cast<int>((k - bigAppKeywords) % (appCount - 1));
        const std::string country = countries[k % std::size(countries)];
        // The number keeps terms distinct, as 24 words make only 576 different pairs.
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
            // The jitter stays under three days and the step is seven, so a keyword's checks lie
            // more than four days apart and keep their order.
            check.bind(1, k).bind(2, newest - c * week - jitter(random));
            // About three checks in ten get no rank. Both branches bind the column, so a row never
            // depends on what the reused statement held before.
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
            // The base time falls on a Sunday in UTC, and whole weeks back from it stay on
            // Sundays; another weekday in largeStoreNow would move every figure off them. gmtime
            // keeps the day independent of the machine's time zone.
            const time_t sunday = static_cast<time_t>(now - w * week);
            std::strftime(day, sizeof day, "%Y-%m-%d", std::gmtime(&sunday));
            figure.bind(1, country).bind(2, lumo::TextMatch::termKey(term)).bind(3, std::string(day));
            figure.bind(4, int64_t{popularity(random)})
                .bind(5, int64_t{3})
                .bind(6, std::string("Productivity"));
            figure.bind(7, int64_t{rank(random)}).bind(8, now).run();
        }
    }
}

// The leaner counterpart of generate: no ads figures, rival ranks or missing ranks, and no jitter,
// so check c of every keyword carries the same time, c weeks before now.
void generateChecks(sqlite3* db, int64_t checks) {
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
    // Only whole keywords are written, so the total rounds down to a multiple of 200: 1,100 checks
    // give 5 keywords with 1,000 checks, and fewer than 200 leave just the apps.
    for (int64_t k = 1; k * checksPerKeyword <= checks; ++k) {
        const std::string term = phrase(random, 2) + " " + std::to_string(k);
        keyword.bind(1, k).bind(2, "app-" + std::to_string(k % appCount)).bind(3, std::string("us")).bind(4, term);
        keyword.bind(5, term).bind(6, std::string("owner")).bind(7, now).run();
        for (int c = 0; c < checksPerKeyword; ++c)
            check.bind(1, k).bind(2, now - c * week).bind(3, int64_t{rank(random)}).bind(4, int64_t{200})
                .bind(5, int64_t{percent(random)}).bind(6, int64_t{percent(random)})
                .bind(7, topApps[random() % topApps.size()]).run();
    }
}

} // namespace

// Equal seeds give equal texts. Seed 42 repeats generate's pool from its first text, as that pool
// is filled before anything else is drawn. The count must not be negative, since reserve takes it
// as a size.
std::vector<std::string> topAppsTexts(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) texts.push_back(topAppsJSON(random));
    return texts;
}

std::string checkStore(int64_t checks) {
    return cachedDatabase("Checks-" + std::to_string(checks) + ".sqlite",
                          [checks](sqlite3* db) { generateChecks(db, checks); });
}

// The local static calls cachedDatabase once per process and keeps the returned reference valid
// until exit; if the call throws, the next one tries again.
const std::string& largeStore() {
    static const std::string path = cachedDatabase("StoreQueries.sqlite", generate);
    return path;
}

} // namespace lumo::bench
