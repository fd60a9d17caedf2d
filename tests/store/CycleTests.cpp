#include "store/Cycle.h"
#include "InLocale.h"
#include "fakes/ManualClock.h"
#include "store/StoreFixture.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

using lumo::Cycle;
using lumo::PendingVersion;
using lumo::Release;
using lumo::TrackedApp;
using Stage = Cycle::Stage;
using std::nullopt;

// The cases below name only the inputs that differ from a live app with nothing going on.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using lumo::testing::day;
constexpr double now = 1'700'000'000; // Tue 14 Nov 2023 22:13:20 UTC

TrackedApp app(std::optional<int64_t> storeID = 42) {
    return {"app", "Weather", nullopt, nullopt, storeID, "en-US", nullopt, {"us"}, 0};
}

Release release(const std::string& version, double liveAt, const std::string& source = "store") {
    return {1, "app", version, liveAt, source, nullopt};
}

PendingVersion pending(const std::string& state, double checkedAt = now - 60,
                       const std::string& version = "2.1") {
    return {version, state, true, checkedAt};
}

// The inputs of one decision, with the defaults of a live app that has nothing going on.
struct Inputs {
    TrackedApp app = ::app();
    std::vector<Release> releases;
    std::optional<double> lastCheck;
    int64_t approved = 0;
    std::optional<double> uploaded;
    std::optional<double> snoozedUntil;
    std::optional<PendingVersion> pending;
    double at = now;

    Cycle build() const {
        return Cycle::build(app, releases, lastCheck, approved, uploaded, snoozedUntil, pending, at);
    }
};

} // namespace

TEST(Cycle, TextsOfEveryStage) {
    const auto waitingPending = pending("WAITING_FOR_REVIEW");
    const auto readyPending = pending("PREPARE_FOR_SUBMISSION");
    const struct {
        const char* name;
        Inputs inputs;
        Stage stage;
        std::string summary;
        std::optional<std::string> question;
    } cases[] = {
        {"not on the App Store",
         {.app = app(nullopt), .releases = {release("1.0", now - 3 * day)}, .approved = 2},
         Stage::notLive,
         "Not on the App Store yet. Lumo can research words now and track ranks once it's live.",
         nullopt},
        {"live without a release date",
         {},
         Stage::research,
         "Live, but Lumo couldn't find when the current version came out.",
         "When did the current version of Weather go live?"},
        {"question snoozed past now",
         {.snoozedUntil = now + 1},
         Stage::research,
         "Live, but Lumo couldn't find when the current version came out.",
         nullopt},
        {"snooze ending exactly now",
         {.snoozedUntil = now},
         Stage::research,
         "Live, but Lumo couldn't find when the current version came out.",
         "When did the current version of Weather go live?"},
        {"one approved change",
         {.releases = {release("1.0", now - 40 * day)}, .approved = 1},
         Stage::publish,
         "1 approved change waiting for your next version.",
         nullopt},
        {"approved changes and no release",
         {.approved = 2},
         Stage::publish,
         "2 approved changes waiting for your next version.",
         nullopt},
        {"uploaded six days ago",
         {.uploaded = now - 6 * day},
         Stage::uploaded,
         "Uploaded Nov 8. Lumo checks the App Store for it going live.",
         nullopt},
        {"uploaded seven days ago",
         {.uploaded = now - 7 * day},
         Stage::uploaded,
         "Uploaded Nov 7. Lumo checks the App Store for it going live.",
         "Has the update you uploaded on Nov 7 gone live? Lumo can't see a new version on the App Store "
         "yet."},
        {"uploaded seven days ago, snoozed",
         {.uploaded = now - 7 * day, .snoozedUntil = now + day},
         Stage::uploaded,
         "Uploaded Nov 7. Lumo checks the App Store for it going live.",
         nullopt},
        {"day 0",
         {.releases = {release("2.0", now)}},
         Stage::waiting,
         "Week 1 of 4 since 2.0 went live. Ranks are still settling.",
         nullopt},
        {"day 7",
         {.releases = {release("2.0", now - 7 * day)}},
         Stage::waiting,
         "Week 2 of 4 since 2.0 went live. Ranks are still settling.",
         nullopt},
        {"day 27",
         {.releases = {release("2.0", now - 27 * day)}},
         Stage::waiting,
         "Week 4 of 4 since 2.0 went live. Ranks are still settling.",
         nullopt},
        {"live date ten days ahead",
         {.releases = {release("2.0", now + 10 * day)}},
         Stage::waiting,
         "Week 1 of 4 since 2.0 went live. Ranks are still settling.",
         nullopt},
        {"estimated from sales",
         {.releases = {release("2.0", now - 4 * day, "sales")}},
         Stage::waiting,
         "Week 1 of 4 since 2.0 went live (about Nov 10, from sales reports). Ranks are still settling.",
         nullopt},
        {"seen in App Store Connect",
         {.releases = {release("2.0", now - 4 * day, "asc")}},
         Stage::waiting,
         "Week 1 of 4 since 2.0 went live (about Nov 10, seen in App Store Connect). Ranks are still "
         "settling.",
         nullopt},
        {"recorded by the owner",
         {.releases = {release("2.0", now - 4 * day, "owner")}},
         Stage::waiting,
         "Week 1 of 4 since 2.0 went live. Ranks are still settling.",
         nullopt},
        {"day 28",
         {.releases = {release("2.0", now - 28 * day)}, .lastCheck = now - 28 * day + 1},
         Stage::compare,
         "2.0 has had 4 weeks. Time to compare and pick the next changes.",
         nullopt},
        {"checked on day 28",
         {.releases = {release("2.0", now - 30 * day)}, .lastCheck = now - 2 * day},
         Stage::research,
         "Ready for the next round of changes.",
         nullopt},
        {"in review", {.pending = waitingPending}, Stage::inReview, waitingPending.detail(), nullopt},
        {"ready with one approved change",
         {.approved = 1, .pending = readyPending},
         Stage::inReview,
         readyPending.detail() + " 1 approved change can go in it first.",
         nullopt},
        {"ready with three approved changes",
         {.approved = 3, .pending = readyPending},
         Stage::inReview,
         readyPending.detail() + " 3 approved changes can go in it first.",
         nullopt},
        {"waiting never counts approved changes",
         {.approved = 3, .pending = waitingPending},
         Stage::inReview,
         waitingPending.detail(),
         nullopt},
        {"state read exactly a day ago",
         {.pending = pending("IN_REVIEW", now - day)},
         Stage::inReview,
         pending("IN_REVIEW").detail(),
         nullopt},
        {"state read a day and a second ago",
         {.pending = pending("IN_REVIEW", now - day - 1)},
         Stage::inReview,
         pending("IN_REVIEW").detail() + " (Apple's state on Nov 13.)",
         nullopt},
    };
    for (const auto& test : cases) {
        const Cycle cycle = test.inputs.build();
        EXPECT_EQ(cycle.stage, test.stage) << test.name;
        EXPECT_EQ(cycle.summary, test.summary) << test.name;
        EXPECT_EQ(cycle.question, test.question) << test.name;
    }
}

// "6. Nov." ends with its own point, which ends the sentence too.
TEST(Cycle, AGermanDateClosesItsSentenceWithOnePoint) {
    lumo::testing::InLocale locale("de_DE");
    EXPECT_EQ(Inputs{.uploaded = now - 8 * day}.build().summary,
              "Uploaded 6. Nov. Lumo checks the App Store for it going live.");
    EXPECT_EQ(Inputs{.pending = pending("IN_REVIEW", now - 2 * day)}.build().summary,
              pending("IN_REVIEW").detail() + " (Apple's state on 12. Nov.)");
}

TEST(Cycle, WeeksAndDatesOfTheSettlingPeriod) {
    const struct {
        double liveAgo;
        std::optional<int64_t> week;
    } cases[] = {{0, 1},        {6 * day + 86399, 1},  {7 * day, 2},
                 {14 * day, 3}, {27 * day + 86399, 4}, {28 * day, nullopt},
                 {-1 * day, 1}, {-7 * day, 1},         {-30 * day, 1}};
    for (const auto& test : cases) {
        const Cycle cycle = Inputs{.releases = {release("2.0", now - test.liveAgo)}}.build();
        EXPECT_EQ(cycle.week, test.week) << test.liveAgo;
        EXPECT_EQ(cycle.stage, test.week ? Stage::waiting : Stage::compare) << test.liveAgo;
    }
    const Cycle waiting = Inputs{.releases = {release("2.0", now - day)}, .lastCheck = now - 2 * day}.build();
    EXPECT_EQ(waiting.lastCheck, now - 2 * day);
    EXPECT_EQ(waiting.nextCheck, now + 5 * day);
    EXPECT_EQ(waiting.lastRelease, release("2.0", now - day));
    EXPECT_EQ(Inputs{.releases = {release("2.0", now - day)}}.build().nextCheck, now);
    EXPECT_EQ(
        (Inputs{.releases = {release("2.0", now - 29 * day)}, .lastCheck = now - 3 * day}.build().nextCheck),
        now);
}

TEST(Cycle, PicksTheNewestReleaseAndTheFirstOfEqualTimes) {
    const auto cycle = Inputs{.releases = {release("1.0", now - 9 * day), release("1.2", now - 2 * day),
                                           release("1.1", now - 2 * day)}}
                           .build();
    EXPECT_EQ(cycle.lastRelease->version, "1.2");
}

TEST(Cycle, FieldsOfEachRule) {
    const Cycle notLive =
        Inputs{.app = app(nullopt), .releases = {release("1.0", now)}, .lastCheck = now}.build();
    EXPECT_EQ(notLive.lastRelease, nullopt);
    EXPECT_EQ(notLive.nextCheck, nullopt);
    EXPECT_EQ(notLive.lastCheck, now);

    const Cycle unreleased = Inputs{.app = app(nullopt), .pending = pending("WAITING_FOR_REVIEW")}.build();
    EXPECT_EQ(unreleased.stage, Stage::inReview);
    EXPECT_EQ(unreleased.nextCheck, nullopt);
    EXPECT_EQ(unreleased.pending, pending("WAITING_FOR_REVIEW"));

    const Cycle reviewed =
        Inputs{.releases = {release("2.0", now - day)}, .pending = pending("IN_REVIEW")}.build();
    EXPECT_EQ(reviewed.nextCheck, now);
    EXPECT_EQ(reviewed.lastRelease->version, "2.0");
    EXPECT_EQ(reviewed.week, nullopt);

    const Cycle publish = Inputs{.approved = 2}.build();
    EXPECT_EQ(publish.nextCheck, nullopt);
    EXPECT_EQ(publish.lastRelease, nullopt);
    EXPECT_EQ((Inputs{.lastCheck = now - day, .approved = 2}.build().nextCheck), now + 6 * day);

    EXPECT_EQ(Inputs{}.build().nextCheck, now);
    EXPECT_EQ(Inputs{.uploaded = now - day}.build().lastRelease, nullopt);
    EXPECT_EQ(Inputs{.releases = {release("2.0", now - 28 * day)}}.build().nextCheck, now);
}

TEST(Cycle, APendingVersionCountsOnlyWhenFreshKnownAndNotReleased) {
    const struct {
        const char* name;
        PendingVersion pending;
        bool counts;
    } cases[] = {
        {"fresh", pending("IN_REVIEW"), true},
        {"checked 7 days ago", pending("IN_REVIEW", now - 7 * day), false},
        {"checked a second less than 7 days ago", pending("IN_REVIEW", now - 7 * day + 1), true},
        {"released already", pending("IN_REVIEW", now - 60, "2.0"), false},
        {"live state", pending("READY_FOR_SALE"), false},
        {"prepared without a build", {"2.1", "PREPARE_FOR_SUBMISSION", false, now - 60}, false},
    };
    for (const auto& test : cases) {
        const Cycle cycle =
            Inputs{.releases = {release("2.0", now - 3 * day)}, .pending = test.pending}.build();
        EXPECT_EQ(cycle.stage == Stage::inReview, test.counts) << test.name;
        EXPECT_EQ(cycle.pending.has_value(), test.counts) << test.name;
    }
}

TEST(Cycle, NeedsTheOwnerOnlyForVersionsWaitingOnThem) {
    const struct {
        const char* state;
        bool needsOwner;
    } cases[] = {
        {"PENDING_DEVELOPER_RELEASE", true}, {"PENDING_CONTRACT", true}, {"REJECTED", true},
        {"WAITING_FOR_REVIEW", false},       {"IN_REVIEW", false},       {"PREPARE_FOR_SUBMISSION", false}};
    for (const auto& test : cases)
        EXPECT_EQ(Inputs{.pending = pending(test.state)}.build().needsOwner(), test.needsOwner) << test.state;
    Cycle waiting = Inputs{.releases = {release("2.0", now)}}.build();
    waiting.pending = pending("REJECTED");
    EXPECT_FALSE(waiting.needsOwner());
}

TEST(Cycle, RawValuesAreTheCaseNames) {
    const std::pair<Stage, const char*> names[] = {
        {Stage::notLive, "notLive"},   {Stage::research, "research"}, {Stage::publish, "publish"},
        {Stage::uploaded, "uploaded"}, {Stage::inReview, "inReview"}, {Stage::waiting, "waiting"},
        {Stage::compare, "compare"}};
    for (const auto& [stage, name] : names)
        EXPECT_EQ(Cycle::rawValue(stage), name);
}

// Local calendar days: the settling weeks and the upload question follow the user's days, not UTC's.
TEST(Cycle, CountsDaysInTheLocalTimeZone) {
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Europe/Berlin"));
    // 2024-03-24 12:00 CET to 2024-03-31 11:30 CEST is 6 days 22.5 hours: six whole local days,
    // although it is less than 7 × 86400 seconds in either reading.
    const double liveAt = 1711278000;
    const Cycle before = Inputs{.releases = {release("2.0", liveAt)}, .at = liveAt + 7 * day - 5400}.build();
    const Cycle after = Inputs{.releases = {release("2.0", liveAt)}, .at = liveAt + 7 * day - 3600}.build();
    icu::TimeZone::setDefault(*saved);
    EXPECT_EQ(before.week, 1);
    EXPECT_EQ(after.week, 2);
}

namespace {

class StoreCycle : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        store->saveApp(app());
    }
    void proposal(const std::string& status, std::optional<double> decidedAt) {
        raw->run(
            "INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at,"
            "decided_at) VALUES('app','de-DE','{}','','[]',?,'a',0,?)",
            {status, decidedAt});
    }
};

} // namespace

TEST_F(StoreCycle, AnUnknownAppHasNoCycle) {
    EXPECT_EQ(store->cycle("nobody", now), nullopt);
}

TEST_F(StoreCycle, CountsOnlyDecisionsAfterTheNewestRelease) {
    store->saveRelease("app", "1.0", now - 40 * day, "owner", nullopt);
    store->saveRelease("app", "2.0", now - 10 * day, "owner", nullopt);
    proposal("approved", now - 11 * day);
    proposal("approved", nullopt);
    proposal("uploaded", now - 12 * day);
    EXPECT_EQ(store->cycle("app", now)->stage, Stage::waiting);
    EXPECT_EQ(store->cycle("app", now)->lastRelease->version, "2.0");

    proposal("approved", now - 9 * day);
    proposal("approved", now - 8 * day);
    EXPECT_EQ(store->cycle("app", now)->summary, "2 approved changes waiting for your next version.");

    proposal("uploaded", now - 7 * day);
    proposal("uploaded", now - 5 * day);
    const auto uploaded = store->cycle("app", now);
    EXPECT_EQ(uploaded->stage, Stage::uploaded);
    EXPECT_EQ(uploaded->summary, "Uploaded Nov 9. Lumo checks the App Store for it going live.");
}

TEST_F(StoreCycle, ReadsTheLastCheckAndThePendingVersion) {
    store->saveRelease("app", "2.0", now - 3 * day, "owner", nullopt);
    const auto keyword = addKeyword("app", "us", "weather");
    store->saveCheck(check(now - 2 * day, 4), keyword.id);
    store->setAppSetting("app", "ascPendingVersion", pending("IN_REVIEW").toJSON().dump(), now);
    const auto cycle = store->cycle("app", now);
    EXPECT_EQ(cycle->stage, Stage::inReview);
    EXPECT_EQ(cycle->lastCheck, now - 2 * day);
    EXPECT_EQ(cycle->nextCheck, now + 5 * day);
    store->setAppSetting("app", "ascPendingVersion", "not json", now);
    EXPECT_EQ(store->cycle("app", now)->stage, Stage::waiting);
}

TEST_F(StoreCycle, SnoozingStoresTheTimeAndHoldsTheQuestionBack) {
    ASSERT_TRUE(store->cycle("app", now)->question);
    store->snoozeQuestion("app", 3, now);
    EXPECT_EQ(store->appSetting("app", "askSnoozedUntil"), "1700259200.0");
    EXPECT_EQ(store->appSettingUpdatedAt("app", "askSnoozedUntil"), clock.now());
    EXPECT_EQ(store->cycle("app", now + 3 * day - 1)->question, nullopt);
    EXPECT_TRUE(store->cycle("app", now + 3 * day)->question);

    store->snoozeQuestion("app", 1, 1000.25);
    EXPECT_EQ(store->appSetting("app", "askSnoozedUntil"), "87400.25");
    for (const char* unreadable : {" 1900000000", "soon", "1900000000x", ""}) {
        store->setAppSetting("app", "askSnoozedUntil", unreadable, now);
        EXPECT_TRUE(store->cycle("app", now)->question) << unreadable;
    }
}
