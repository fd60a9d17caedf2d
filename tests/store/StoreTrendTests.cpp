#include <unicode/timezone.h>

#include "store/StoreFixture.h"
#include "fakes/ManualClock.h"

using namespace lumo;
using Point = TrendPoint;

namespace {

using lumo::testing::day;
constexpr double day1 = 1'741'132'800; // 2025-03-05 00:00 UTC

class StoreTrend : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("a");
    }
};

// Makes an ICU time zone the process default for one test.
class DefaultTimeZone {
public:
    explicit DefaultTimeZone(const char* id) : saved_(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id));
    }
    ~DefaultTimeZone() { icu::TimeZone::adoptDefault(saved_.release()); }

private:
    std::unique_ptr<icu::TimeZone> saved_;
};

} // namespace

TEST_F(StoreTrend, EachDayShowsTheStateAfterItsLastCheck) {
    const auto first = addKeyword("a", "us", "first");
    const auto second = addKeyword("a", "us", "second");
    store->saveCheck(check(day1 + 3600, 12), first.id);
    store->saveCheck(check(day1 + day + 3600, 9), first.id);
    store->saveCheck(check(day1 + day + 7200, std::nullopt), second.id);
    store->saveCheck(check(day1 + 3 * day + 8 * 3600, 8), first.id);
    store->saveCheck(check(day1 + 3 * day + 20 * 3600, 14), first.id);
    EXPECT_EQ(store->rankTrend("a"),
              (std::vector<Point>{{day1, 0, 1}, {day1 + day, 1, 2}, {day1 + 3 * day, 0, 2}}));
}

TEST_F(StoreTrend, OfChecksAtOneTimeTheLatestWrittenCounts) {
    // As on the board: a better rank written after a worse one at the same time is the newest.
    const auto notes = addKeyword("a", "us", "notes");
    const auto memo = addKeyword("a", "us", "memo");
    store->saveCheck(check(day1, 50), notes.id);
    store->saveCheck(check(day1, 3), notes.id);
    store->saveCheck(check(day1, 4), memo.id);
    store->saveCheck(check(day1, 60), memo.id);
    EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{day1, 1, 2}}));
    EXPECT_EQ(store->keywordStatuses("a", std::nullopt)[1].latest()->rank, 3);
}

TEST_F(StoreTrend, RankTenCountsAndElevenDoesNot) {
    const auto ten = addKeyword("a", "us", "ten");
    const auto eleven = addKeyword("a", "us", "eleven");
    store->saveCheck(check(day1, 10), ten.id);
    store->saveCheck(check(day1 + 60, 11), eleven.id);
    EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{day1, 1, 2}}));
    // A rank that is no number counts as checked without a rank.
    raw->run("UPDATE checks SET rank='n/a' WHERE keyword_id=?", {ten.id});
    EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{day1, 0, 2}}));
}

TEST_F(StoreTrend, DroppedKeywordsLeaveEveryDayUntilTheyComeBack) {
    const auto kept = addKeyword("a", "us", "kept");
    const auto dropped = addKeyword("a", "us", "dropped");
    store->saveCheck(check(day1, 3), dropped.id);
    store->saveCheck(check(day1 + day, 20), kept.id);
    store->setKeywordActive(dropped.id, false);
    EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{day1 + day, 0, 1}}));
    addKeyword("a", "us", "dropped");
    EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{day1, 1, 1}, {day1 + day, 1, 2}}));
}

TEST_F(StoreTrend, DaysAreLocalDays) {
    const auto keyword = addKeyword("a", "us", "late");
    const double lateEvening = 1'741'235'400; // 2025-03-05 23:30 in New York, 2025-03-06 04:30 UTC
    store->saveCheck(check(lateEvening, 4), keyword.id);
    {
        DefaultTimeZone zone("America/New_York");
        EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{1'741'150'800, 1, 1}})); // 00:00 in New York
    }
    EXPECT_EQ(store->rankTrend("a"), (std::vector<Point>{{day1 + day, 1, 1}}));
}

TEST_F(StoreTrend, NothingCheckedGivesNoPoints) {
    addKeyword("a", "us", "never");
    EXPECT_TRUE(store->rankTrend("a").empty());
    EXPECT_TRUE(store->rankTrend("nobody").empty());
}
