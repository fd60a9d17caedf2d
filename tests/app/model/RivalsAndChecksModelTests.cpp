/*
 * Runs the model's App Store work against a fake store on this machine: watching and unwatching
 * rivals, loading their screenshots, checking keyword ranks and looking for new releases. Each
 * test selects Alpha, starts an operation, lets it finish and then compares three things: what the
 * model shows, what the database holds and how many requests the fake received. Slow replies, held
 * workers and database triggers bring about the awkward moments, such as an owner who moves on, a
 * write that is refused or a window that closes during a call.
 */
#include "ModelFixture.h"
#include "app/model/KeywordsModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "base/NumberText.h"
#include "fakes/FakeAppStore.h"
#include "research/Rivals.h"

#include <QTest>
#include <chrono>

namespace lumo::testing {
namespace {

// A model whose public App Store clients talk to the fake; "a" (Alpha, store id 123) is selected.
class PublicStoreModel : public ModelFixture {
protected:
    // The hosts must be in place before the model is made, or its clients would not talk to the
    // fake.
    PublicStoreModel() { publicStoreHosts = appStore.hosts(); }
    // The model belongs to the base class and would outlive appStore, which is destroyed right
    // after this body. Closing it here ends its calls while the fake still exists.
    ~PublicStoreModel() override { closeModel(); }

    // Alpha's store id is saved before the apps are reloaded, so the model sees it. Beta is left
    // without one on purpose.
    void selectAlpha() {
        TrackedApp alpha = addApp("a", "Alpha", {"us"});
        alpha.storeID = 123;
        server->saveApp(alpha);
        addApp("b", "Beta: Budget Planner", {"us"});
        model().reloadApps();
        settle();
        model().setSelectedAppID("a");
        settle();
    }
    bool watch(int64_t id) {
        bool watched = false;
        // The lambda captures nothing: it is a temporary, gone after this statement, while the
        // coroutine may still be suspended. Its parameters live in the coroutine's own frame, and
        // the locals they refer to last until settle() has let it finish.
        [](AppModel& model, int64_t id, bool& out) -> QCoro::Task<> {
            out = co_await model.keywords().watchRival(id);
        }(model(), id, watched);
        settle();
        return watched;
    }
    // Tests take this count before and after a call to tell whether the App Store was asked.
    size_t lookups() const { return appStore.requests(FakeAppStore::lookupPath).size(); }

    FakeAppStore appStore;
};

TEST_F(PublicStoreModel, WatchingChecksTheAppAndKeepsARivalAnAgentAddedMeanwhile) {
    selectAlpha();
    appStore.addApp(FakeAppStore::app(42, "Rival One", 100));
    // An agent adds a rival after the window loaded the list.
    server->setAppSetting("a", Rivals::settingKey, Rivals::encode({{7, "Agent's Pick"}}), schedule.now());

    EXPECT_TRUE(watch(42));
    // The agent's rival comes first: the watch added to the list in the database, not to the one
    // the window had loaded, which would have wiped out the agent's entry.
    EXPECT_EQ(model().keywords().rivals(), (std::vector<Rival>{{7, "Agent's Pick"}, {42, "Rival One"}}));
    EXPECT_EQ(Rivals::decode(server->appSetting("a", Rivals::settingKey)), model().keywords().rivals());
    EXPECT_EQ(model().message(), "Watching Rival One. Its ranks are recorded from the next check (Check now to start).");
    EXPECT_FALSE(model().keywords().rivalError());

    // Already watched: true at once, without a lookup.
    const size_t before = lookups();
    EXPECT_TRUE(watch(42));
    EXPECT_EQ(lookups(), before);

    // Both removals are asked for without a settle() between them, so the second must build on the
    // first and not write 7 back.
    model().keywords().unwatchRival(7);
    model().keywords().unwatchRival(42);
    settle();
    EXPECT_TRUE(model().keywords().rivals().empty());
    EXPECT_FALSE(server->appSetting("a", Rivals::settingKey)); // the last one deletes the row
}

// Three refusals with a reason each: the app's own store id, an id the store has no app for, and a
// list that is already full. The full list is noticed before any lookup.
TEST_F(PublicStoreModel, RefusedWatchesSayWhy) {
    selectAlpha();
    EXPECT_FALSE(watch(123));
    EXPECT_EQ(model().keywords().rivalError(), "That's Alpha itself.");

    EXPECT_FALSE(watch(99)); // the store does not know it
    EXPECT_EQ(model().keywords().rivalError(), "No app 99 on the United States App Store.");

    std::vector<Rival> five;
    for (int64_t id = 1; id <= 5; ++id) five.push_back({id, "R" + std::to_string(id)});
    server->setAppSetting("a", Rivals::settingKey, Rivals::encode(five), schedule.now());
    // The five rivals were written straight to the database, so the model has to read them before
    // it can know that the list is full.
    model().keywords().loadRivals();
    settle();
    const size_t before = lookups();
    EXPECT_FALSE(watch(6));
    EXPECT_EQ(model().keywords().rivalError(), "Watching 5 already. Remove one first.");
    EXPECT_EQ(lookups(), before);
}

// A write the store refuses shows nothing as changed and says so; a retry writes again.
TEST_F(PublicStoreModel, AFailedWatchOrUnwatchSaysSoAndShowsWhatIsStored) {
    selectAlpha();
    appStore.addApp(FakeAppStore::app(42, "Rival One", 100));
    appStore.addApp(FakeAppStore::app(7, "Agent's Pick", 100));
    ASSERT_TRUE(watch(7));
    // A save may insert, update or delete the row, so each gets a trigger. A deleted row can only
    // be read as "old", the others as "new". The condition on the key leaves the other settings
    // writable.
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        exec(std::string("CREATE TRIGGER full_") + event + " BEFORE " + event + " ON app_settings WHEN " +
             (std::string(event) == "DELETE" ? "old" : "new") +
             ".key = 'rivals' BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");

    EXPECT_FALSE(watch(42));
    EXPECT_EQ(
        model().message(),
        "Couldn't save Rival One as a watched rival; watch it again. Lumo's database refused the change: the "
        "disk is full.");
    EXPECT_EQ(model().keywords().rivals(), (std::vector<Rival>{{7, "Agent's Pick"}}));
    const size_t before = lookups();
    EXPECT_FALSE(watch(42)) << "a retry is not taken for a rival already watched";
    // A second lookup proves that the retry went the whole way; had the failed watch stayed in the
    // list, the call would have returned true without one.
    EXPECT_GT(lookups(), before);

    model().keywords().unwatchRival(7);
    settle();
    EXPECT_EQ(model().message(),
              "Couldn't stop watching Agent's Pick; remove it again. Lumo's database refused "
              "the change: the disk is full.");
    EXPECT_EQ(model().keywords().rivals(), (std::vector<Rival>{{7, "Agent's Pick"}}));
    EXPECT_EQ(Rivals::decode(server->appSetting("a", Rivals::settingKey)), model().keywords().rivals());

    // The retry the sentence asks for goes through: the sentence goes with it.
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        exec(std::string("DROP TRIGGER full_") + event);
    model().keywords().unwatchRival(7);
    settle();
    EXPECT_TRUE(model().keywords().rivals().empty());
    EXPECT_FALSE(model().message());
}

// Offline, the lookup fails on the network: the app isn't said to be missing from the App Store.
TEST_F(PublicStoreModel, AWatchWhoseLookupCantReachTheAppStoreSaysSo) {
    // Set before selectAlpha(), which is the first to use the model here. Nothing is expected to
    // answer on this local port, so the lookup fails on the connection, not with an empty result.
    publicStoreHosts = {"http://127.0.0.1:9", "http://127.0.0.1:9", "http://127.0.0.1:9"};
    selectAlpha();
    EXPECT_FALSE(watch(1500000001));
    ASSERT_TRUE(model().keywords().rivalError());
    // Only the start is compared, since the rest is the network error's own wording.
    EXPECT_TRUE(model().keywords().rivalError()->starts_with(
        "Couldn't look up app 1500000001 on the App Store; watch it again once it can be reached. "))
        << *model().keywords().rivalError();
    EXPECT_TRUE(model().keywords().rivals().empty());
}

TEST_F(PublicStoreModel, AWatchAnsweredAfterTheOwnerMovedOnLeavesTheNewAppAlone) {
    selectAlpha();
    appStore.addApp(FakeAppStore::app(42, "Rival One", 100));
    // Holds back the watch until B is selected, so it finishes for an app that is no longer shown.
    holdWorkers();
    bool watched = false;
    [](AppModel& model, bool& out) -> QCoro::Task<> {
        out = co_await model.keywords().watchRival(42);
    }(model(), watched);
    model().setSelectedAppID("b");
    release();
    settle();
    // The watch still succeeds and is stored for "a", the app it was started for; only the window,
    // now on B, shows neither the rival nor a message.
    EXPECT_TRUE(watched);
    EXPECT_TRUE(model().keywords().rivals().empty());
    EXPECT_FALSE(model().message());
    EXPECT_EQ(Rivals::decode(server->appSetting("a", Rivals::settingKey)), (std::vector<Rival>{{42, "Rival One"}}));
}

TEST_F(PublicStoreModel, RivalShotsLoadOncePerAppAndCountry) {
    selectAlpha();
    appStore.addApp(FakeAppStore::app(123, "Alpha", 10));
    model().keywords().loadRivalShots("us");
    settle();
    ASSERT_EQ(model().keywords().rivalShots().size(), 1u);
    // The key joins app and country. A second call for the same pair finds it loaded and sends no
    // lookup.
    EXPECT_EQ(model().keywords().rivalShotsKey(), "a|us");
    const size_t before = lookups();
    model().keywords().loadRivalShots("us");
    settle();
    EXPECT_EQ(lookups(), before);
    EXPECT_FALSE(model().keywords().rivalShotsLoading());
}

// --- Keyword checks ---

class KeywordCheckModel : public PublicStoreModel {
protected:
    // Every progress line the check shows, in order.
    void watchProgress() {
        QObject::connect(&model(), &AppModel::changed, [this](AppModel::Field field) {
            // The end of a check also announces this field, but with no text; leaving that out
            // keeps the last real line at the back of the list.
            if (field == AppModel::Field::checking && model().checking()) lines.push_back(*model().checking());
        });
    }
    std::vector<std::string> lines;
};

TEST_F(KeywordCheckModel, ChecksTheSelectedAppWithItsOwnProgressAndSaysHowItWent) {
    selectAlpha();
    addKeyword("a", "us", "chess", {});
    // Alpha's store id 123 is second in the result, which is the rank 2 expected below.
    appStore.setSearch("chess", {9, 123});
    watchProgress();
    stage().setBusy("Uploading\u2026"); // another operation runs beside the check
    model().checkKeywords(std::nullopt, false);
    // The text is there as soon as the call returns, before any worker has reported, and the other
    // operation's busy text doesn't stop the check.
    EXPECT_EQ(model().checking(), "Checking keywords\u2026");
    model().checkKeywords(std::nullopt, true); // one check at a time
    settle();

    EXPECT_EQ(model().message(), "Checked 1 keyword.");
    EXPECT_FALSE(model().checking());
    EXPECT_FALSE(model().checkProgress());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Checking US \u00B7 chess"), lines.end());
    EXPECT_EQ(lines.back(), "Finishing\u2026");
    const auto checks = server->keywordStatuses("a", std::nullopt);
    ASSERT_EQ(checks.size(), 1u);
    ASSERT_TRUE(checks[0].latest());
    EXPECT_EQ(checks[0].latest()->rank, 2);
    // The check ended while an operation was busy: the loaded statuses were not re-read.
    EXPECT_TRUE(model().keywords().statuses().empty());

    // With nothing busy any more, the second check finds the keyword checked recently and searches
    // for nothing, yet it now reads the statuses again, so the row from the first check appears.
    stage().setBusy(std::nullopt);
    model().checkKeywords(std::nullopt, false);
    settle();
    EXPECT_EQ(model().message(), "Everything was checked in the last week.");
    EXPECT_EQ(model().keywords().statuses().size(), 1u);
}

TEST_F(KeywordCheckModel, AFailingSearchCountsAsAProblemAndNamesTheOtherApp) {
    selectAlpha();
    addKeyword("b", "us", "budget", {});
    // Every search is answered with 503. Such a keyword counts as failed and gets no rank
    // recorded, so it isn't mistaken for an app that was not found.
    appStore.server().on("GET", FakeAppStore::searchPath, FakeResponse::empty(503));
    watchProgress();
    model().checkKeywords(std::string("b"), false);
    settle();
    EXPECT_EQ(model().message(), "Checked 0 keywords. 1 failed and will retry next time.");
    // The progress line starts with the app's short name because Beta is not the selected app; for
    // the selected one it starts with the country.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Checking Beta \u00B7 US \u00B7 budget"), lines.end());
    EXPECT_FALSE(server->keywordStatuses("b", std::nullopt)[0].latest());

    // Cleared so that the last checks can tell that a check in the all-apps view, where no single
    // app is selected, says nothing.
    model().setMessage(std::nullopt);
    model().setSelectedAppID(std::string(AppModel::allApps));
    settle();
    model().checkKeywords(std::nullopt, true);
    settle();
    EXPECT_FALSE(model().message());
    EXPECT_FALSE(model().checking());
}

TEST_F(KeywordCheckModel, TheDueSweepChecksTheSelectedAppFirst) {
    selectAlpha();
    // Beta's keyword is added first, so a sweep in the order of insertion would begin with the
    // wrong app.
    addKeyword("b", "us", "budget", {});
    addKeyword("a", "us", "chess", {});
    watchProgress();
    model().checkDueKeywords();
    settle();
    ASSERT_GE(lines.size(), 2u);
    // Index 1, because the first line is the opening one that names no keyword yet.
    EXPECT_EQ(lines[1], "Checking US \u00B7 chess"); // Alpha, selected, before Beta
    EXPECT_TRUE(server->keywordStatuses("a", std::nullopt)[0].latest());
    EXPECT_TRUE(server->keywordStatuses("b", std::nullopt)[0].latest());
}

// --- The release check ---

TEST_F(PublicStoreModel, LiveAppsAreReleaseCheckedOnceADay) {
    selectAlpha(); // Beta has no App Store id: it is never looked up
    appStore.addApp(FakeAppStore::app(123, "Alpha", 10));
    const double now = schedule.now();
    // The limit is passed only after more than 86,400 seconds: at exactly that age no lookup is
    // made, one second later it is. A stored time that can't be read counts as due, so it can't
    // block the check for good.
    const struct {
        std::string checkedAt;
        bool due;
    } cases[] = {
        {NumberText::time(now - 86'400), false}, // exactly a day: not yet
        {NumberText::time(now - 86'401), true},
        {"not a time", true},
    };
    for (const auto& c : cases) {
        server->setAppSetting("a", "releaseCheckedAt", c.checkedAt, now);
        const size_t before = lookups();
        model().checkReleasesIfDue();
        settle();
        EXPECT_EQ(lookups() - before, c.due ? 1u : 0u) << c.checkedAt;
        // A check that ran stamps the current time; one that was not due leaves the old stamp as
        // it was, so the day isn't counted anew.
        EXPECT_EQ(server->appSetting("a", "releaseCheckedAt"), c.due ? NumberText::time(now) : c.checkedAt);
    }
    EXPECT_FALSE(server->appSetting("b", "releaseCheckedAt"));
    EXPECT_FALSE(model().message());
}

// --- Worker lanes and quitting ---

TEST_F(KeywordCheckModel, AStalledPassLeavesTheQuickWorkersToSelectionLoads) {
    selectAlpha();
    addKeyword("a", "us", "chess", {});
    addKeyword("b", "us", "budget", {9});
    appStore.server().on("GET", FakeAppStore::searchPath,
                         FakeResponse{200, {}, "{}", std::chrono::minutes(10)});
    const size_t before = appStore.requests().size();
    model().checkKeywords(std::nullopt, false);
    // Goes on only once the search has reached the fake, so the pass is certain to be waiting for
    // its answer.
    ASSERT_TRUE(appStore.server().waitForRequests(before + 1));
    // All quick workers but one are busy elsewhere; the stalled pass must not take the last one.
    holdWorkers(model().workers().threads().maxThreadCount() - 1);
    model().setSelectedAppID("b");
    // Waits for the one result instead of settling, since the pass is stalled for ten minutes. One
    // status can only be Beta's: Alpha's keyword was added after its load, so the list was empty
    // until now.
    EXPECT_TRUE(QTest::qWaitFor([this] { return model().keywords().statuses().size() == 1; }, 10'000));
    release();
    appStore.server().release();
    settle();
}

TEST_F(PublicStoreModel, ClosingTheModelStopsACallThatWaitsForAnAnswer) {
    selectAlpha();
    appStore.server().on("GET", FakeAppStore::lookupPath,
                         FakeResponse{200, {}, "{}", std::chrono::minutes(10)});
    const size_t before = appStore.requests().size();
    model().keywords().watchRival(42);
    // The call must be waiting for its answer before the model is closed, or the test would only
    // show that an idle model closes quickly.
    ASSERT_TRUE(appStore.server().waitForRequests(before + 1));
    // Without the stop the close would wait out the client's silence timeout.
    const auto started = std::chrono::steady_clock::now();
    // The fixture's destructor calls closeModel() again, so it has to accept a model that is
    // already closed.
    closeModel();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

} // namespace
} // namespace lumo::testing
