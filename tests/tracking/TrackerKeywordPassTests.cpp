/*
 * Checks a keyword pass: which keywords are due, what is searched, how progress and failures are
 * reported, and what is stored. A pass picks the due keywords from the store, looks up the search
 * device if there are any, checks them in turn and finally looks up the live release. Each
 * finished check is saved, which is how a later pass knows what is left. The tests follow this
 * through the progress reports, the fake App Store's requests and the stored checks.
 */
#include "store/LumoStore.h"
#include "fakes/ManualClock.h"
#include "tracking/TrackerFixture.h"

#include <gtest/gtest.h>
#include <stop_token>

using namespace lumo;
using lumo::testing::FakeAppStore;
using lumo::testing::FakeResponse;
using lumo::testing::RecordedRequest;

namespace {

using lumo::testing::day;

class TrackerKeywordPass : public lumo::testing::TrackerFixture {
protected:
    void SetUp() override {
        TrackerFixture::SetUp();
        // Store ID 7 is the one the device and release lookups ask for, and the one whose rank is
        // sought in search results.
        store->saveApp(
            {"app", "Notes", std::nullopt, std::nullopt, 7, "en-US", std::nullopt, {"us"}, clock.now()});
    }

    // Searches for "broken" fail; every other term finds nothing.
    void breakTerm() {
        appStore.server().on("GET", FakeAppStore::searchPath, [](const RecordedRequest& request) {
            if (request.queryValue("term") == "broken") return FakeResponse{500, {}, "down"};
            return FakeResponse{200, {{"Content-Type", "application/json"}}, FakeAppStore::searchAnswer({})};
        });
    }

    // Forwards to the tracker and collects the progress. `reports` grows over several passes, so a
    // test comparing a later one clears it first. A default stop token can't be stopped.
    Tracker::CheckResult pass(bool force, int64_t limit = INT64_MAX, std::stop_token stop = {}) {
        return tracker->checkKeywords(
            "app", force, limit, [&](const Tracker::Progress& report) { reports.push_back(report); }, stop);
    }

    std::vector<std::string> searchedTerms() const {
        std::vector<std::string> terms;
        for (const RecordedRequest& request : appStore.requests(FakeAppStore::searchPath))
            terms.push_back(request.queryValue("term").value_or(""));
        return terms;
    }

    std::vector<Tracker::Progress> reports;
};

} // namespace

TEST_F(TrackerKeywordPass, ChecksOnlyKeywordsWithoutACheckInTheLastWeek) {
    const TrackedKeyword fresh = addKeyword("app", "us", "fresh");
    const TrackedKeyword stale = addKeyword("app", "us", "stale");
    addKeyword("app", "us", "unchecked");
    const TrackedKeyword dropped = addKeyword("app", "us", "dropped");
    store->setKeywordActive(dropped.id, false);
    // An hour short of seven days still counts as checked, one second past seven days is due.
    // Together with the keyword never checked that makes two; the dropped one is left out although
    // it has no check.
    store->saveCheck(check(clock.now() - 7 * day + 3600, 3), fresh.id);
    store->saveCheck(check(clock.now() - 7 * day - 1, 3), stale.id);

    const auto result = pass(false);

    EXPECT_EQ(result.checked, 2);
    EXPECT_TRUE(result.problems.empty());
    EXPECT_EQ(searchedTerms(), (std::vector<std::string>{"stale", "unchecked"}));
    // The seeded check and the new one: a pass adds to the history and doesn't replace it.
    EXPECT_EQ(store->recentChecks(stale.id, 10).size(), 2u);
    EXPECT_EQ(pass(false).checked, 0);
}

TEST_F(TrackerKeywordPass, AForcedPassChecksEveryActiveKeywordUpToTheLimit) {
    const TrackedKeyword today = addKeyword("app", "us", "alpha");
    addKeyword("app", "de", "beta");
    const TrackedKeyword dropped = addKeyword("app", "us", "gamma");
    store->setKeywordActive(dropped.id, false);
    // Alpha was checked just now, so only force can bring it back. Force doesn't revive the
    // dropped keyword.
    store->saveCheck(check(clock.now(), 3), today.id);

    EXPECT_EQ(pass(true).checked, 2);
    EXPECT_EQ(searchedTerms(), (std::vector<std::string>{"alpha", "beta"}));

    // The limit holds for a forced pass as well: one search on top of the two before.
    EXPECT_EQ(pass(true, 1).checked, 1);
    EXPECT_EQ(searchedTerms().size(), 3u);
}

TEST_F(TrackerKeywordPass, AFailingKeywordBecomesAProblemLineAndThePassGoesOn) {
    breakTerm();
    addKeyword("app", "us", "alpha");
    addKeyword("app", "us", "broken");
    addKeyword("app", "us", "gamma");

    const auto result = pass(false);

    EXPECT_EQ(result.checked, 2);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems.front().rfind("US broken: ", 0), 0u) << result.problems.front();
    // A report is sent before each keyword with the number already handled. The failed one counts
    // as handled, so gamma starts at 2 although only one check succeeded. The last report has
    // equal numbers and no term.
    EXPECT_EQ(reports,
              (std::vector<Tracker::Progress>{
                  {0, 3, "alpha", "us"}, {1, 3, "broken", "us"}, {2, 3, "gamma", "us"}, {3, 3, "", ""}}));
    // The failed keyword stays due for the next pass.
    EXPECT_EQ(store->dueKeywords("app", 7, clock.now()).size(), 1u);
}

TEST_F(TrackerKeywordPass, LooksTheSearchDeviceUpOnceAndOnlyWhenSomethingIsDue) {
    addKeyword("app", "us", "alpha");
    addKeyword("app", "us", "beta");
    pass(false);
    // One device lookup before the checks, one store-release lookup after them.
    const auto requests = appStore.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().path, FakeAppStore::lookupPath);
    EXPECT_EQ(lookups(), (std::vector<std::string>{"7@us", "7@us"}));

    reports.clear();
    // Nothing is due now, so the device lookup is skipped and the total goes from 2 to 3 instead
    // of 4. The closing report is still sent, as 0 of 0.
    pass(false);
    EXPECT_EQ(lookups().size(), 3u); // the store release only
    EXPECT_EQ(reports, (std::vector<Tracker::Progress>{{0, 0, "", ""}}));
}

TEST_F(TrackerKeywordPass, EachCheckCarriesTheWatchedRivalsRanks) {
    addKeyword("app", "us", "notes");
    // The result order gives the ranks: 900 is first, the app itself second, the rival 901 third.
    // The rival 555 isn't in the results. Ranks are stored under the rival's ID as text.
    appStore.setSearch("notes", {900, 7, 901});
    store->setAppSetting("app", "rivals", R"([{"id":901,"name":"Other"},{"id":555,"name":"Gone"}])",
                         clock.now());

    pass(false);
    const auto checks = store->recentChecks(store->keywords("app", "us", false).front().id, 1);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks.front().rank, 2);
    ASSERT_TRUE(checks.front().rivalRanks);
    EXPECT_EQ(checks.front().rivalRanks->at("901"), 3);
}

TEST_F(TrackerKeywordPass, UnreadableRivalsCountAsNone) {
    addKeyword("app", "us", "notes");
    // A setting that can't be parsed must not stop the pass; the keyword is checked as if there
    // were no rivals.
    store->setAppSetting("app", "rivals", "not json", clock.now());
    EXPECT_EQ(pass(false).checked, 1);
}

TEST_F(TrackerKeywordPass, LimitZeroChecksNothingButStillRecordsTheRelease) {
    addKeyword("app", "us", "alpha");
    appStore.addApp(liveApp(7, "4.0", 1'650'000'000));

    // Zero is a real limit, not a sign for "no limit". The keyword is due but isn't searched,
    // while the release lookup at the end still runs and finds 4.0.
    const auto result = pass(false, 0);

    EXPECT_EQ(result.checked, 0);
    EXPECT_EQ(reports, (std::vector<Tracker::Progress>{{0, 0, "", ""}}));
    EXPECT_TRUE(searchedTerms().empty());
    EXPECT_EQ(releaseRows("app"), (std::vector<std::string>{"4.0|store|1650000000|-"}));
}

TEST_F(TrackerKeywordPass, AStoppedPassResumesFromTheStoredChecks) {
    addKeyword("app", "us", "alpha");
    addKeyword("app", "us", "beta");
    addKeyword("app", "us", "gamma");
    std::stop_source stopper;
    const auto first = tracker->checkKeywords(
        "app", false, INT64_MAX,
        [&](const Tracker::Progress& report) {
            // The report with `done` at 1 comes after alpha's check is saved and before beta is
            // searched, so stopping here ends the pass between two keywords. Being stopped isn't
            // reported as a problem.
            if (report.done == 1) stopper.request_stop();
        },
        stopper.get_token());
    EXPECT_EQ(first.checked, 1);
    EXPECT_TRUE(first.problems.empty());
    EXPECT_TRUE(releaseRows("app").empty());

    const auto second = pass(false);
    EXPECT_EQ(second.checked, 2);
    // The first pass had its own callback, so `reports` holds only the second. Alpha's stored
    // check leaves two keywords due, beginning with beta.
    EXPECT_EQ(reports.front(), (Tracker::Progress{0, 2, "beta", "us"}));
}

TEST_F(TrackerKeywordPass, AnUntrackedAppFails) {
    // An app the store doesn't know is an error, unlike a known app with nothing due, which gives
    // an empty result.
    EXPECT_EQ(errorOf([&] { tracker->checkKeywords("nope", false, 10); }), "Unknown app nope");
}
