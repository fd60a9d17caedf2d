#include "store/StoreFixture.h"

#include "base/LocalCalendar.h"
#include "fakes/ManualClock.h"

#include <algorithm>
#include <thread>

using namespace lumo;

namespace {

using lumo::testing::day;

class StoreChecks : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("a");
    }
    static std::vector<std::string> termsOf(const std::vector<TrackedKeyword>& keywords) {
        std::vector<std::string> terms;
        for (const auto& keyword : keywords)
            terms.push_back(keyword.country + ":" + keyword.term);
        return terms;
    }
};

} // namespace

TEST_F(StoreChecks, ACheckReadsBackWithItsKeywordsTermAndCountry) {
    const auto keyword = addKeyword("a", "us", "notes");
    KeywordCheck saved{"ignored",
                       "ignored",
                       100,
                       std::nullopt,
                       240,
                       55,
                       61,
                       {{1, "Notes Pro", 900, true, 4.5, "Maker"}, {2, "Other", 3, false, std::nullopt, ""}},
                       std::map<std::string, int64_t>{{"99", 4}}};
    store->saveCheck(saved, keyword.id);
    saved.rivalRanks.reset();
    store->saveCheck({"x", "x", 200, 3, 1, 2, 3, {}, std::nullopt}, keyword.id);

    const auto checks = store->recentChecks(keyword.id, 10);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0], (KeywordCheck{"notes", "us", 200, 3, 1, 2, 3, {}, std::nullopt}));
    EXPECT_EQ(checks[1].term, "notes");
    EXPECT_EQ(checks[1].rank, std::nullopt);
    EXPECT_EQ(checks[1].topApps, saved.topApps);
    EXPECT_EQ(checks[1].rivalRanks, (std::map<std::string, int64_t>{{"99", 4}}));
    EXPECT_TRUE(raw->query("SELECT * FROM checks WHERE rank IS NULL AND rival_ranks IS NOT NULL").size() ==
                1);
}

TEST_F(StoreChecks, ColumnsThatDoNotParseReadAsEmpty) {
    const auto keyword = addKeyword("a", "us", "notes");
    raw->run(
        "INSERT INTO checks(keyword_id,checked_at,result_count,popularity,difficulty,top_apps,rival_ranks) "
        "VALUES(?,1,0,0,0,'not json','{also not')",
        {keyword.id});
    raw->run(
        "INSERT INTO checks(keyword_id,checked_at,result_count,popularity,difficulty,top_apps,rival_ranks) "
        "VALUES(?,2,0,0,0,'[{\"id\":1}]','{\"5\":1.5}')",
        {keyword.id});
    for (const auto& check : store->recentChecks(keyword.id, 5)) {
        EXPECT_TRUE(check.topApps.empty());
        EXPECT_EQ(check.rivalRanks, std::nullopt);
    }
}

TEST_F(StoreChecks, CopiesOfAStoredCheckShareItsTopAppsButChangeOnlyTheirOwn) {
    const auto keyword = addKeyword("a", "us", "notes");
    KeywordCheck saved = check(day, 1);
    saved.topApps = {{1, "Notes Pro", 900, true, 4.5, "Maker"}};
    store->saveCheck(saved, keyword.id);
    const KeywordCheck stored = store->recentChecks(keyword.id, 1).front();
    KeywordCheck copy = stored;
    std::vector<size_t> sizes(4);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < sizes.size(); ++i)
        readers.emplace_back([&, i] { sizes[i] = (i % 2 ? stored : copy).topApps.size(); });
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(sizes, std::vector<size_t>(4, 1));
    copy.topApps.push_back({2, "Other", 3, false, std::nullopt, std::nullopt});
    EXPECT_EQ(copy.topApps.size(), 2u);
    ASSERT_EQ(stored.topApps.size(), 1u);
    EXPECT_EQ(stored.topApps[0].name, "Notes Pro");
    EXPECT_EQ(stored.topApps, saved.topApps);
}

TEST_F(StoreChecks, RecentChecksAreTheNewestFirst) {
    const auto keyword = addKeyword("a", "us", "notes");
    for (int i = 1; i <= 4; ++i)
        store->saveCheck(check(i * day, i), keyword.id);
    const auto checks = store->recentChecks(keyword.id, 2);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].rank, 4);
    EXPECT_EQ(checks[1].rank, 3);
    EXPECT_TRUE(store->recentChecks(9999, 5).empty());
}

TEST_F(StoreChecks, StatusesHoldTheNewestEightChecksInOrder) {
    const auto once = addKeyword("a", "us", "once");
    const auto often = addKeyword("a", "us", "often");
    addKeyword("a", "us", "never");
    store->saveCheck(check(5, 7), once.id);
    for (int i = 1; i <= 10; ++i)
        store->saveCheck(check(i * day, i), often.id);
    store->saveCheck(check(10 * day, 99), often.id); // the same time as the newest: written later, so newer

    const auto statuses = store->keywordStatuses("a", std::nullopt);
    ASSERT_EQ(statuses.size(), 3u);
    for (const auto& status : statuses) {
        EXPECT_EQ(status.recent, store->recentChecks(status.keyword.id, 8)) << status.keyword.term;
        if (status.keyword.term == "never") {
            EXPECT_EQ(status.latest(), nullptr);
            EXPECT_EQ(status.movement(),
                      KeywordStatus::Movement::of(KeywordStatus::Movement::Kind::unchecked));
        } else if (status.keyword.term == "once") {
            EXPECT_EQ(status.latest()->rank, 7);
            EXPECT_EQ(status.previous(), nullptr);
            EXPECT_EQ(status.recent.size(), 1u);
        } else {
            EXPECT_EQ(status.recent.size(), 8u);
            EXPECT_EQ(status.latest(), &status.recent[0]);
            EXPECT_EQ(status.previous(), &status.recent[1]);
            EXPECT_EQ(status.recent.back().rank, 4);
        }
    }
    for (const auto& latestOnly : store->keywordStatuses("a", std::nullopt, 1)) {
        const auto full = std::find_if(statuses.begin(), statuses.end(), [&](const auto& status) {
            return status.keyword == latestOnly.keyword;
        });
        ASSERT_EQ(latestOnly.latest() == nullptr, full->latest() == nullptr) << latestOnly.keyword.term;
        if (latestOnly.latest()) {
            EXPECT_EQ(*latestOnly.latest(), *full->latest()) << latestOnly.keyword.term;
        }
        EXPECT_EQ(latestOnly.previous(), nullptr);
        EXPECT_LE(latestOnly.recent.size(), 1u);
    }
}

// The figures of every app read the checks without their lists; everything else stays as read whole.
TEST_F(StoreChecks, FiguresOnlyStatusesLeaveOutTheListsAndNothingElse) {
    const auto keyword = addKeyword("a", "us", "notes");
    addKeyword("a", "us", "never");
    KeywordCheck listed = check(2 * day, 3, 61);
    listed.topApps = {{7, "Rival", 120, true, 4.5, std::string("Maker")}};
    listed.rivalRanks = std::map<std::string, int64_t>{{"7", 1}};
    store->saveCheck(check(day, 9), keyword.id);
    store->saveCheck(listed, keyword.id);

    auto expected = store->keywordStatuses("a", std::nullopt, 2);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected.back().recent.size(), 2u) << "notes, after never";
    ASSERT_FALSE(expected.back().recent.front().topApps.empty());
    for (auto& status : expected)
        for (auto& check : status.recent) {
            check.topApps = {};
            check.rivalRanks.reset();
        }
    EXPECT_EQ(store->keywordStatuses("a", std::nullopt, 2, LumoStore::CheckDetail::figuresOnly), expected);
}

TEST_F(StoreChecks, ChecksOfOneTimeComeLatestWrittenFirstOnTheBoardAndInTheHistory) {
    // Equal times, written in an order that neither rank order nor the reverse gives.
    const auto keyword = addKeyword("a", "us", "notes");
    store->saveCheck(check(day, 50), keyword.id);
    for (const int64_t rank : {7, 3, 40, 12})
        store->saveCheck(check(2 * day, rank), keyword.id);
    const auto ranksOf = [](const std::vector<KeywordCheck>& checks) {
        std::vector<std::optional<int64_t>> ranks;
        for (const auto& check : checks)
            ranks.push_back(check.rank);
        return ranks;
    };
    using Ranks = std::vector<std::optional<int64_t>>;
    EXPECT_EQ(ranksOf(store->recentChecks(keyword.id, 8)), (Ranks{12, 40, 3, 7, 50}));
    // A limit that cuts through the equal times keeps the latest written.
    EXPECT_EQ(ranksOf(store->recentChecks(keyword.id, 2)), (Ranks{12, 40}));
    for (const int64_t count : {8, 2, 1}) {
        const auto statuses = store->keywordStatuses("a", std::nullopt, count);
        ASSERT_EQ(statuses.size(), 1u);
        EXPECT_EQ(statuses[0].recent, store->recentChecks(keyword.id, count)) << count;
        EXPECT_EQ(statuses[0].latest()->rank, 12) << count;
    }
}

TEST_F(StoreChecks, StatusesFindApplesFigureByTermKeyAndLeaveOutFieldLabels) {
    addKeyword("a", "us", " Photo  Editor ");
    addKeyword("a", "us", "video");
    addKeyword("a", "de", "Foto");
    raw->run("INSERT INTO keywords(app_id,country,term,idea,added_at) VALUES('a','us',?,'x',0)",
             {"name \u2014 english meaning"});
    store->saveAdsPopularity(
        {{"us", "photo editor", "2025-01-05", 40, 3, std::nullopt, std::nullopt},
         {"us", "PHOTO EDITOR", "2025-01-12", 52, 3, std::nullopt, std::nullopt},
         {"gb", "video", "2025-01-12", 80, 5, std::nullopt, std::nullopt},
         {"de", "foto", "2025-01-12", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        1);
    std::map<std::string, std::optional<int64_t>> popularityByTerm;
    std::map<std::string, bool> hasApple;
    const auto statuses = store->keywordStatuses("a", std::nullopt);
    for (const auto& status : statuses) {
        hasApple[status.keyword.term] = status.apple.has_value();
        if (status.apple) popularityByTerm[status.keyword.term] = status.apple->popularity;
    }
    EXPECT_EQ(statuses.size(), 3u);
    EXPECT_EQ(popularityByTerm["Photo  Editor"], 52) << "the newest week wins";
    EXPECT_FALSE(hasApple["video"]) << "another country's figure does not count";
    EXPECT_TRUE(hasApple["Foto"]);
    EXPECT_EQ(popularityByTerm["Foto"], std::nullopt);
    EXPECT_EQ(store->keywordStatuses("a", "DE").size(), 1u);
}

TEST_F(StoreChecks, DueKeywordsAreThoseNotCheckedWithinTheDays) {
    const double now = 100 * day;
    const auto fresh = addKeyword("a", "us", "fresh");
    const auto stale = addKeyword("a", "us", "stale");
    const auto edge = addKeyword("a", "us", "edge");
    addKeyword("a", "us", "never");
    addKeyword("a", "de", "Zebra");
    addKeyword("a", "de", "apfel");
    const auto dropped = addKeyword("a", "us", "dropped");
    const auto tomorrow = addKeyword("a", "us", "tomorrow");
    const auto future = addKeyword("a", "us", "future");
    raw->run("INSERT INTO keywords(app_id,country,term,idea,added_at) VALUES('a','us',?,'x',0)",
             {"Name \u2014 english meaning"});
    store->saveCheck(check(now - 6 * day, 1), fresh.id);
    store->saveCheck(check(now - 8 * day, 1), stale.id);
    store->saveCheck(check(now - 30 * day, 1), edge.id);
    store->saveCheck(check(now - 7 * day, 1), edge.id);
    store->setKeywordActive(dropped.id, false);
    // Dated later than tomorrow (a clock or a sync gone wrong), a check can't have happened yet.
    store->saveCheck(check(now + day, 1), tomorrow.id);
    store->saveCheck(check(now - 8 * day, 1), future.id);
    store->saveCheck(check(1e15, 1), future.id);
    store->saveCheck(check(now + 2 * day, 1), future.id);

    EXPECT_EQ(termsOf(store->dueKeywords("a", 7, now)),
              (std::vector<std::string>{"de:Zebra", "de:apfel", "us:future", "us:never", "us:stale"}));
}

// Each app's newest check is kept in a table of its own, which triggers keep true whoever writes
// (here the second connection, as another process would); what lastCheckAt answers is always what
// the checks themselves say.
TEST_F(StoreChecks, TheKeptLastCheckFollowsEveryWriteOfChecksAndKeywords) {
    addApp("b");
    const auto first = addKeyword("a", "us", "first");
    const auto second = addKeyword("a", "de", "second");
    store->saveCheck(check(10, 1), first.id);
    store->saveCheck(check(20, 1), second.id);
    const double now = 100;
    const auto fromChecks = [&](const std::string& app) -> std::optional<double> {
        return value("SELECT MAX(c.checked_at) FROM checks c JOIN keywords k ON k.id=c.keyword_id WHERE "
                     "k.app_id=? AND c.checked_at<?",
                     {app, LocalCalendar().endOfTomorrow(now)})
            .doubleValue();
    };
    const auto kept = [&](const std::string& app) {
        return value("SELECT checked_at FROM app_last_checks WHERE app_id=?", {app}).doubleValue();
    };
    const auto reopen = [&] {
        store.reset();
        store = std::make_unique<LumoStore>(path, clock);
    };
    reopen();
    EXPECT_EQ(kept("a"), 20) << "filled at open";
    const struct {
        const char* change;
        std::string sql;
        std::optional<double> keptA;
    } steps[] = {
        {"a newer check",
         "INSERT INTO checks(keyword_id,checked_at,result_count,popularity,difficulty,top_apps) "
         "VALUES(" +
             std::to_string(first.id) + ",30,0,0,0,'[]')",
         30},
        {"an older check",
         "INSERT INTO checks(keyword_id,checked_at,result_count,popularity,difficulty,top_apps) "
         "VALUES(" +
             std::to_string(second.id) + ",5,0,0,0,'[]')",
         30},
        {"an older one removed", "DELETE FROM checks WHERE checked_at=5", 30},
        {"the newest removed", "DELETE FROM checks WHERE checked_at=30", std::nullopt},
        {"a check moved in time", "UPDATE checks SET checked_at=25 WHERE checked_at=20", std::nullopt},
        {"a keyword moved to another app",
         "UPDATE keywords SET app_id='b' WHERE id=" + std::to_string(second.id), std::nullopt},
        {"a keyword removed", "DELETE FROM keywords WHERE id=" + std::to_string(first.id), std::nullopt},
        {"a check after tomorrow",
         "INSERT INTO checks(keyword_id,checked_at,result_count,popularity,difficulty,"
         "top_apps) VALUES(" +
             std::to_string(second.id) + ",1e12,0,0,0,'[]')",
         std::nullopt},
    };
    for (const auto& step : steps) {
        reopen();
        raw->run(step.sql);
        if (step.keptA) {
            EXPECT_EQ(kept("a"), step.keptA) << step.change;
        }
        for (const char* app : {"a", "b"}) {
            EXPECT_EQ(store->lastCheckAt(app, now), fromChecks(app)) << step.change << ", app " << app;
            reopen();
            EXPECT_EQ(store->lastCheckAt(app, now), fromChecks(app))
                << step.change << ", app " << app << ", reopened";
        }
    }
}

TEST_F(StoreChecks, LastCheckAtCountsDroppedKeywords) {
    EXPECT_EQ(store->lastCheckAt("a", 0), std::nullopt);
    const auto kept = addKeyword("a", "us", "kept");
    const auto dropped = addKeyword("a", "us", "dropped");
    store->saveCheck(check(10, 1), kept.id);
    store->saveCheck(check(20, 1), dropped.id);
    store->setKeywordActive(dropped.id, false);
    EXPECT_EQ(store->lastCheckAt("a", 30), 20);
    store->saveCheck(check(253'402'214'400, 1), kept.id); // 9999-12-31
    store->saveCheck(check(30 + day, 1), kept.id);
    EXPECT_EQ(store->lastCheckAt("a", 30), 30 + day) << "tomorrow's check counts, none later";
}
