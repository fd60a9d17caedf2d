/*
 * Runs the sync model against a fake service and a store on disk, from the switch and the sign-in
 * through sending, comparing and restoring, and checks the status sentences on their own as well.
 * Records flow from the store to the fake workspace, which can refuse them, fail or be altered
 * behind the model's back. Time comes from a schedule that the tests advance by hand, so waits are
 * exact and no test sleeps for half an hour. The switch is read on load, so a test that writes the
 * setting directly has to load afterwards.
 */
#include "CallbackBrowser.h"
#include "ModelFixture.h"
#include "account/SyncTime.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/SyncStatusTexts.h"
#include "app/model/sync/VantorSync.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ScopedEnvironment.h"
#include "store/LumoStore.h"

#include <QTest>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <semaphore>
#include <unicode/locid.h>

namespace lumo::testing {
namespace {

class VantorSyncModel : public ModelFixture {
protected:
    VantorSyncModel() {
        servers = {service.baseURL(), service.baseURL()};
        service.enableSync();
        // An empty product list gives an answer to the read that follows a sign-in; a test that
        // needs products replaces this route.
        service.server().on("GET", "/v1/products", FakeResponse::json({{"products", nlohmann::json::array()}}));
    }
    // The fake service is a member of this class and would be destroyed before the base class and
    // its model. Closing the model here ends its work while the service still exists.
    void TearDown() override { closeModel(); }

    VantorSync& sync() { return model().vantor(); }

    // Loading goes on after load() returns, so the state may be checked only once everything has
    // settled.
    void loadSync() {
        sync().load();
        settle();
    }
    // The copy's switch on, as loadSync reads it: only then does anything count what waits.
    void switchOn() { server->setSetting("vantorSyncEnabled", "1"); }
    // Through the environment's address and token: no session, so nothing syncs on schedule.
    void useToken() {
        environment["LUMO_VANTOR_URL"] = service.baseURL();
        environment["LUMO_VANTOR_TOKEN"] = "member-token";
    }
    // Through the browser sign-in against the fake service.
    void signInByBrowser() {
        service.enableSignIn();
        service.answerExchange(service.sessionPayload());
        browser = std::make_shared<CallbackBrowser>(service);
        // The factory hands out the one browser that the fixture keeps, so a test can hold it back
        // or count how often it was opened. It is set on the current model and has to be set again
        // after makeModel().
        sync().browser = [this] { return browser; };
        loadSync();
        sync().signIn();
        settle();
        // A failed ASSERT leaves this helper only; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(sync().session()) << sync().status().value_or("");
    }
    // A QCoro task starts when it is called and goes on after its Task object is gone, so nothing
    // has to be awaited here: settling is enough.
    void run(QCoro::Task<> task) {
        (void)task;
        settle();
    }
    size_t recordCount() {
        size_t count = 0;
        for (const auto& [kind, records] : service.workspace().records()) count += records.size();
        return count;
    }
    size_t requestsTo(const std::string& method, const std::string& path) {
        const auto requests = service.server().requests();
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [&](const RecordedRequest& r) {
            return r.method == method && r.path == path;
        }));
    }

    // The schedule's waits other than the agent watch's 2-second polls, from the `from`th on.
    std::vector<double> syncWaits(size_t from = 0) const {
        std::vector<double> waits;
        for (const double wait : schedule.waits())
            if (wait != 2) waits.push_back(wait);
        // The start is capped at the number of waits, so a `from` past the end gives an empty
        // list.
        return std::vector<double>(waits.begin() + static_cast<std::ptrdiff_t>(std::min(from, waits.size())),
                                   waits.end());
    }

    FakeVantorService service;
    std::shared_ptr<CallbackBrowser> browser;
};

TEST(SyncStatusTexts, PushOutcomes) {
    // The last two numbers are how many records were refused and how many were too large; only the
    // sizes of those lists matter here.
    const auto report = [](int64_t sent, int64_t stored, int64_t unchanged, size_t rejected, size_t tooLarge) {
        SyncPushReport r;
        r.sent = sent;
        r.stored = stored;
        r.unchanged = unchanged;
        r.rejected.resize(rejected);
        r.tooLarge.resize(tooLarge);
        return r;
    };
    using Outcome = SyncStatusTexts::Outcome;
    const struct {
        SyncPushReport report;
        bool quiet;
        Outcome outcome;
    } cases[] = {
        {report(9, 5, 2, 1, 1), false, {"Sent 7; Vantor refused 2. They stay waiting here.", true}},
        {report(9, 5, 2, 1, 1), true, {"Sent 7; Vantor refused 2. They stay waiting here.", true}},
        {report(3, 3, 0, 0, 0), true, {std::nullopt, false}},
        {report(3, 3, 0, 0, 0), false, {"Sent 3 changes.", false}},
        {report(1, 1, 0, 0, 0), false, {"Sent 1 change.", false}},
        {report(0, 0, 0, 0, 0), false, {"Everything was already in Vantor.", false}},
    };
    for (const auto& c : cases) EXPECT_EQ(SyncStatusTexts::pushed(c.report, c.quiet), c.outcome) << c.report.sent;
}

// Two kinds of record serve all the cases: one whose two sides are equal, and one with equal
// counts but different digests, which must still count as a difference.
TEST(SyncStatusTexts, RestoreAndCompareOutcomes) {
    const SyncVerifyReport::KindRow same{"app", {1, 0, "d"}, KindManifest{1, 0, "d"}};
    const SyncVerifyReport::KindRow otherDigest{"keyword", {2, 0, "d"}, KindManifest{2, 0, "e"}};
    SyncVerifyReport inSync;
    inSync.kinds = {same};
    SyncVerifyReport apart = inSync;
    apart.kinds.push_back(otherDigest);

    SyncRestoreReport restored;
    // The sentence adds up the kinds: 40 + 60 = 100 records.
    restored.restored = {{"app", 40}, {"keyword", 60}};
    EXPECT_EQ(SyncStatusTexts::restored(restored, inSync),
              (SyncStatusTexts::Outcome{"Restored 100 records. Every synced record type matches.", false}));
    const SyncStatusTexts::Outcome differences{"Restored with differences. Check the comparison below.", true};
    EXPECT_EQ(SyncStatusTexts::restored(restored, apart), differences);
    SyncRestoreReport skipped = restored;
    // One skipped record is enough to report differences, even when the comparison itself finds
    // none.
    skipped.skipped = {"keyword:k1"};
    EXPECT_EQ(SyncStatusTexts::restored(skipped, inSync), differences);

    EXPECT_EQ(SyncStatusTexts::compared(inSync), (SyncStatusTexts::Outcome{"All synced record types match Vantor.", false}));
    SyncVerifyReport resent = apart;
    // Two missing and one different make 3 that differed; 2 stored and 1 unchanged make 3 sent
    // again. That isn't a failure, although the kinds were apart when compared.
    resent.missingOnServer = {"a", "b"};
    resent.differ = {"c"};
    resent.resent = SyncPushReport{};
    resent.resent->stored = 2;
    resent.resent->unchanged = 1;
    EXPECT_EQ(SyncStatusTexts::compared(resent),
              (SyncStatusTexts::Outcome{"3 record(s) differed; sent 3 again. Check again to confirm.", false}));
    SyncVerifyReport onlyThere = apart;
    // Sending can't remove a record that exists only on the server, so this outcome is marked as
    // failed.
    onlyThere.onlyOnServer = {"x"};
    EXPECT_EQ(SyncStatusTexts::compared(onlyThere), (SyncStatusTexts::Outcome{"Vantor differs from this computer.", true}));

    EXPECT_EQ(SyncStatusTexts::signedIn(std::nullopt), "Signed in to your workspace.");
    EXPECT_EQ(SyncStatusTexts::signedIn("Acme"), "Signed in to Acme.");
}

// The grouping commas depend on ICU's process-wide default locale, so it is set to en_US here. The
// checks are EXPECTs, which don't leave the test early, so the earlier locale is put back at the
// end even when one fails.
TEST(SyncStatusTexts, CountsAreGroupedAfterTheUsersLocale) {
    const icu::Locale before = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    SyncPushReport pushed;
    pushed.sent = 12'345;
    pushed.stored = 12'345;
    EXPECT_EQ(SyncStatusTexts::pushed(pushed, false).status, "Sent 12,345 changes.");
    // Sums are grouped after they are made: 1,500 stored and 500 unchanged read as 2,000.
    pushed.stored = 1'500;
    pushed.unchanged = 500;
    pushed.rejected.resize(1'200);
    EXPECT_EQ(SyncStatusTexts::pushed(pushed, true).status, "Sent 2,000; Vantor refused 1,200. They stay waiting here.");
    SyncRestoreReport restored;
    restored.restored = {{"app", 4'000}, {"keyword", 6'000}};
    // A report without any kinds has nothing that differs and counts as matching.
    SyncVerifyReport inSync;
    EXPECT_EQ(SyncStatusTexts::restored(restored, inSync).status,
              "Restored 10,000 records. Every synced record type matches.");
    SyncVerifyReport resent;
    resent.kinds = {{"keyword", {2, 0, "d"}, KindManifest{2, 0, "e"}}};
    resent.missingOnServer.resize(1'000);
    resent.differ.resize(234);
    resent.resent = SyncPushReport{};
    resent.resent->stored = 1'234;
    EXPECT_EQ(SyncStatusTexts::compared(resent).status,
              "1,234 record(s) differed; sent 1,234 again. Check again to confirm.");
    icu::Locale::setDefault(before, status);
}

TEST_F(VantorSyncModel, SyncNowSaysWhatWasSentAndCountsWhatWaits) {
    for (int n = 1; n <= 9; ++n) addApp("app" + std::to_string(n), "App " + std::to_string(n));
    useToken();
    switchOn();
    loadSync();
    // In these triples the first number is what waits and the last is what the store holds: nine
    // apps, none of them sent yet.
    EXPECT_EQ(sync().pending(), (SyncPending{9, 0, 9}));
    EXPECT_FALSE(sync().lastSync());

    // A quiet sync says nothing; one asked for names what it sent.
    run(sync().syncNow(true));
    EXPECT_FALSE(sync().status());
    EXPECT_FALSE(sync().failed());
    // The clock moves only when a test advances it, so the time of the sync can be compared
    // exactly. The next check shows that it was also written to the store.
    EXPECT_EQ(sync().lastSync(), schedule.now());
    EXPECT_EQ(server->setting("vantorLastSync"), SyncTime::string(schedule.now()));
    EXPECT_EQ(sync().pending(), (SyncPending{0, 0, 9}));
    addApp("app10", "App 10");
    run(sync().syncNow(false));
    EXPECT_EQ(sync().status(), "Sent 1 change.");
    // Nothing changed since the last push, so there is nothing to send, and a sync that was asked
    // for says so instead of staying silent.
    run(sync().syncNow(false));
    EXPECT_EQ(sync().status(), "Everything was already in Vantor.");
    EXPECT_FALSE(sync().working());
}

TEST_F(VantorSyncModel, RefusedRecordsStayWaiting) {
    for (int n = 1; n <= 9; ++n) addApp("app" + std::to_string(n), "App " + std::to_string(n));
    useToken();
    switchOn();
    loadSync();
    // The refusals are set up before the push, and 9 - 2 = 7 records get through. The sync below
    // is quiet, yet a refusal is still told.
    service.workspace().reject("app2", "too old");
    service.workspace().reject("app7", "too old");
    run(sync().syncNow(true));
    EXPECT_EQ(sync().status(), "Sent 7; Vantor refused 2. They stay waiting here.");
    EXPECT_TRUE(sync().failed());
    // The push still counts as a sync.
    EXPECT_EQ(sync().lastSync(), schedule.now());
    EXPECT_EQ(sync().pending(), (SyncPending{2, 0, 9}));
}

TEST_F(VantorSyncModel, APushThatFailsChangesNothingHere) {
    addApp("a", "Alpha");
    switchOn();
    loadSync();
    // Neither a session nor a token.
    run(sync().syncNow(false));
    EXPECT_EQ(sync().status(), "Sync stopped: Sign in with Vantor first. Nothing on this computer changed.");
    EXPECT_TRUE(sync().failed());

    // The token is put in place after loading and still works, because the environment is read
    // again for the sync itself.
    useToken();
    // The first attempt stopped before it reached the service; this one gets there and is answered
    // with an error. Even as a quiet sync it must say so.
    service.workspace().failNext(500, std::nullopt, "Broken");
    run(sync().syncNow(true));
    ASSERT_TRUE(sync().status());
    EXPECT_TRUE(sync().status()->starts_with("Sync stopped: ")) << *sync().status();
    EXPECT_TRUE(sync().status()->ends_with(" Nothing on this computer changed.")) << *sync().status();
    // A failed push leaves no time of a last sync, neither in the model nor in the store, and the
    // record goes on waiting.
    EXPECT_FALSE(sync().lastSync());
    EXPECT_FALSE(server->setting("vantorLastSync"));
    EXPECT_EQ(sync().pending(), (SyncPending{1, 0, 1}));
}

// 450 records leave in pushes of 200, 200 and 50, and the status gives their sum. The switch stays
// off here: a sync by hand doesn't need it.
TEST_F(VantorSyncModel, SendsInBatchesOf200) {
    for (int n = 0; n < 450; ++n) addApp("app" + std::to_string(n), "App");
    useToken();
    loadSync();
    run(sync().syncNow(false));
    EXPECT_EQ(sync().status(), "Sent 450 changes.");
    EXPECT_EQ(service.workspace().pushSizes(), (std::vector<size_t>{200, 200, 50}));
}

TEST_F(VantorSyncModel, OneOperationAtATimeAndOneCountAtATime) {
    addApp("a", "Alpha");
    useToken();
    switchOn();
    loadSync();
    // The held workers keep the comparison unfinished, so the calls that follow meet an operation
    // still under way.
    holdLongWorkers();
    sync().compare();
    EXPECT_TRUE(sync().working());
    // Neither call is queued for later: the status still speaks of the comparison, and after the
    // release there is one push, not two.
    sync().syncNow(false);
    sync().restore();
    EXPECT_EQ(sync().status(), "Comparing with Vantor…");
    release();
    settle();
    EXPECT_FALSE(sync().working());
    EXPECT_EQ(requestsTo("POST", FakeSyncWorkspace::recordsPath), 1u); // the compare's resend only

    // Counting exports the whole store: calls while one counts wait for one more count.
    holdLongWorkers();
    // The baseline is taken after holding the workers, so the check below sees just what the three
    // calls add: one worker.
    const int before = model().workers().inFlight();
    sync().refreshPending();
    sync().refreshPending();
    sync().refreshPending();
    EXPECT_EQ(model().workers().inFlight(), before + 1);
    addApp("b", "Beta");
    release();
    settle();
    // The record a went out with the comparison's resend, so only b waits out of two. It was added
    // while the first count was held, and the follow-up count takes it in.
    EXPECT_EQ(sync().pending(), (SyncPending{1, 0, 2}));
}

// The count exports the whole store, so it waits for the window's other work: it starts once nothing
// else has been in flight at two looks in a row, and closing the window ends the wait.
TEST_F(VantorSyncModel, CountsWhatWaitsOnceTheWindowsOtherWorkIsDone) {
    addApp("a", "Alpha");
    useToken();
    switchOn();
    // A worker blocks on this until the test releases it, which stands in for other work of the
    // window for as long as needed.
    std::binary_semaphore otherWorkDone{0};
    // The pool and the semaphore come in as parameters because a coroutine's frame doesn't keep a
    // lambda's captures. Both are references and have to outlive the worker.
    const auto otherWork = [](WorkerPool& workers, std::binary_semaphore& done) -> QCoro::Task<> {
        co_await workers.run([&done] { done.acquire(); });
    };
    otherWork(model().workers(), otherWorkDone);
    sync().load();
    // The other worker is still blocked, so events are pumped by hand until the load is done. The
    // limit turns a load that never ends into a failed assertion instead of a hang.
    for (int turn = 0; turn < 10'000 && !sync().loaded(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(sync().loaded());
    // A whole second passes while the other worker is busy, and that must not start the count.
    schedule.advance(1);
    for (int turn = 0; turn < 100; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(sync().pending()) << "counted while other work was in flight";

    otherWorkDone.release();
    settle();
    // The looks are 0.25 s apart. This is the first that finds nothing else in flight, and the
    // next advance brings the second, after which the count runs.
    schedule.advance(0.25);
    settle();
    EXPECT_FALSE(sync().pending()) << "one quiet look is not yet settled";
    schedule.advance(0.25);
    settle();
    EXPECT_EQ(sync().pending(), (SyncPending{1, 0, 1}));

    // The second half uses a new model. The semaphore is back at zero, as its one release was
    // taken up, so it blocks a worker again.
    closeModel();
    makeModel();
    otherWork(model().workers(), otherWorkDone);
    sync().load();
    for (int turn = 0; turn < 10'000 && !sync().loaded(); ++turn)
        QCoreApplication::processEvents();
    // Something has to be asleep at this point, or the zero after closing would prove nothing.
    EXPECT_GT(schedule.sleeping(), 0u);
    // The blocked worker is let go before the model closes, so that it can return.
    otherWorkDone.release();
    closeModel();
    EXPECT_EQ(schedule.sleeping(), 0u);
}

// Nothing shows the count while the copy is off or nobody is signed in, and it reads the whole store:
// then it is not made at all.
TEST_F(VantorSyncModel, CountsWhatWaitsOnlyWhileTheCopyIsOnAndSomeoneIsSignedIn) {
    addApp("a", "Alpha");
    const struct {
        bool on;
        bool signedIn;
        std::optional<SyncPending> pending;
    } cases[] = {{false, false, std::nullopt},
                 {true, false, std::nullopt},
                 {false, true, std::nullopt},
                 {true, true, SyncPending{1, 0, 1}}};
    for (const auto& c : cases) {
        // An absent value removes the setting, which is the off state; the store is shared by the
        // four cases and would otherwise keep the earlier one.
        server->setSetting("vantorSyncEnabled", c.on ? std::optional<std::string>("1") : std::nullopt);
        environment.clear();
        if (c.signedIn) useToken();
        // Every case gets a new model, so no count can be left over from the one before.
        closeModel();
        makeModel();
        loadSync();
        // The app is never sent in any case, so the last one finds 1 waiting out of 1.
        EXPECT_EQ(sync().pending(), c.pending) << c.on << c.signedIn;
    }
}

// The count reads the whole store and shows only in the account's settings: a picture of any other
// part of the window, which waits for the work in sight, doesn't wait for it.
TEST_F(VantorSyncModel, TheCountRunsInTheBackground) {
    addApp("a", "Alpha");
    useToken();
    switchOn();
    holdLongWorkers();
    // Not loadSync(), which would also wait for everything to settle while the count is held.
    sync().load();
    // The window's other work ends; the held count is all that is left, out of a picture's sight.
    const WorkerPool& workers = model().workers();
    // Pumps events until just the held worker is left. It has to appear in the full number in
    // flight and not in the foreground number, which is what a picture waits for.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return workers.inFlight() == 1 && workers.inFlightInForeground() == 0;
    })) << workers.inFlight()
        << " in flight, " << workers.inFlightInForeground() << " a picture waits for";
    release();
    settle();
    EXPECT_EQ(sync().pending(), (SyncPending{1, 0, 1}));
}

// A count that fails keeps the last one on show and says why, with what to do.
TEST_F(VantorSyncModel, ACountThatFailsSaysWhy) {
    addApp("a", "Alpha");
    useToken();
    switchOn();
    // No scratch file can be made there, not even by root.
    const ScopedEnvironment scratch("TMPDIR", "/proc");
    loadSync();
    // No earlier count exists in this model, so there is none to keep and the value stays empty.
    EXPECT_FALSE(sync().pending());
    ASSERT_TRUE(sync().status());
    // Only the beginning is compared, because the text after the path comes from the failed
    // attempt.
    EXPECT_TRUE(sync().status()->starts_with(
        "Couldn't count what waits to sync: Couldn't make the sync count's scratch file in /proc: "))
        << *sync().status();
    EXPECT_TRUE(sync().failed());
}

TEST_F(VantorSyncModel, TheSwitchIsStoredAndOnlyExactlyOneTurnsItOn) {
    // Written straight to the store to show that a value which merely reads like "on" leaves the
    // switch off.
    server->setSetting("vantorSyncEnabled", "true");
    loadSync();
    EXPECT_FALSE(sync().enabled());
    EXPECT_FALSE(sync().scheduled());

    useToken();
    addApp("a", "Alpha");
    run(sync().setEnabled(true));
    EXPECT_EQ(server->setting("vantorSyncEnabled"), "1");
    EXPECT_EQ(sync().status(), "Sent 1 change."); // switching on syncs at once, visibly
    EXPECT_TRUE(sync().scheduled());
    run(sync().setEnabled(false));
    // Switching off removes the setting instead of storing another value.
    EXPECT_FALSE(server->setting("vantorSyncEnabled"));
    EXPECT_FALSE(sync().scheduled());
}

TEST_F(VantorSyncModel, TheScheduleWaitsHalfAnHourAfterASyncAndLongerAfterAFailure) {
    addApp("a", "Alpha");
    // Signs in through the browser because a token from the environment never syncs on schedule.
    signInByBrowser();
    server->setSetting("vantorSyncEnabled", "1");
    loadSync();
    ASSERT_TRUE(sync().scheduled());
    // Marks where the waits begin that the full list further down compares.
    const size_t first = syncWaits().size();
    EXPECT_EQ(syncWaits().back(), 5); // never synced: due at once, after the shortest wait

    advance(5);
    EXPECT_EQ(sync().lastSync(), schedule.now());
    EXPECT_FALSE(sync().status() && sync().status()->starts_with("Sent")); // quiet
    EXPECT_EQ(syncWaits().back(), 1800);

    // A push that fails outright tries again about 305 s later.
    addApp("b", "Beta");
    service.workspace().failNext(500);
    // The half hour ends and the sync runs into the error. The failure is followed by 300 s and
    // then by the usual 5 s before the next try, which gives the 305 s advanced below.
    advance(1800);
    EXPECT_TRUE(sync().failed());
    advance(305);
    EXPECT_FALSE(sync().failed());
    EXPECT_EQ(sync().lastSync(), schedule.now());
    // In order: half an hour after the first sync, 300 s after the failure, 5 s before the retry,
    // and half an hour again after it succeeded.
    EXPECT_EQ(syncWaits(first), (std::vector<double>{1800, 300, 5, 1800}));

    // Switching off ends the sleep at once, without a sync.
    const size_t pushes = requestsTo("POST", FakeSyncWorkspace::recordsPath);
    run(sync().setEnabled(false));
    // An hour is twice the regular wait, so a schedule that was still running would have pushed by
    // now.
    advance(3600);
    EXPECT_EQ(requestsTo("POST", FakeSyncWorkspace::recordsPath), pushes);
    EXPECT_FALSE(sync().scheduled());
}

TEST_F(VantorSyncModel, WithoutASessionTheScheduleLooksAgainEvery65Seconds) {
    addApp("a", "Alpha");
    useToken(); // a token is no member session: it never syncs on schedule
    server->setSetting("vantorSyncEnabled", "1");
    loadSync();
    // Two full rounds of 5 + 60 s. The fifth wait has begun but not ended, which is why the list
    // closes with another 5.
    advance(5 + 60 + 5 + 60);
    EXPECT_EQ(syncWaits(), (std::vector<double>{5, 60, 5, 60, 5}));
    EXPECT_EQ(requestsTo("POST", FakeSyncWorkspace::recordsPath), 0u);
}

TEST_F(VantorSyncModel, SignInAndOut) {
    signInByBrowser();
    EXPECT_EQ(sync().status(), "Signed in to Acme Studio.");
    EXPECT_FALSE(sync().working());
    EXPECT_EQ(requestsTo("GET", "/v1/products"), 1u);

    // A second sign-in while one waits for the browser is refused.
    sync().signOut();
    settle();
    // The browser now keeps back its answer, so the first of the two sign-ins is still waiting
    // when the second is made.
    browser->hold = true;
    sync().signIn();
    sync().signIn();
    // Real time passes here so that a second sign-in, if it were let through, would have the
    // chance to open the browser and be counted.
    QTest::qWait(50);
    browser->open();
    settle();
    EXPECT_EQ(browser->opened, 2); // the first sign-in and this one
    EXPECT_TRUE(sync().session());

    // Signing out keeps the counts and the last sync, and forgets the session on this device.
    run(sync().syncNow(false));
    // Fills in a comparison result, so that its disappearance after signing out means something.
    run(sync().compare());
    ASSERT_TRUE(sync().verify());
    const auto pending = sync().pending();
    const auto lastSync = sync().lastSync();
    sync().signOut();
    settle();
    EXPECT_EQ(sync().status(), "Signed out. Your data on this computer is unchanged.");
    EXPECT_FALSE(sync().verify());
    EXPECT_TRUE(sync().products().empty());
    EXPECT_EQ(sync().pending(), pending);
    EXPECT_EQ(sync().lastSync(), lastSync);
    // Loading again shows that the session is also gone from where it was kept, not just from the
    // model.
    loadSync();
    EXPECT_FALSE(sync().session());
}

// What the store or the keyring can't keep is said in the sync status, never taken for done.
TEST_F(VantorSyncModel, ASwitchOrSignOutThatCantBeKeptSaysSo) {
    loadSync();
    // The trigger makes SQLite abort exactly the insert of the switch, while other settings can
    // still be written. Its message has to turn up in the status as the cause.
    exec("CREATE TRIGGER broken_switch BEFORE INSERT ON settings WHEN NEW.key = 'vantorSyncEnabled' "
         "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    run(sync().setEnabled(true));
    ASSERT_TRUE(sync().status());
    EXPECT_TRUE(sync().status()->starts_with("Couldn't save the sync switch, so it stays as it was."))
        << *sync().status();
    EXPECT_FALSE(sync().enabled());
    EXPECT_NE(sync().status()->find("disk trouble"), std::string::npos) << *sync().status();
    EXPECT_FALSE(server->setting("vantorSyncEnabled"));

    signInByBrowser();
    // The keyring starts to fail only after the sign-in, which still had to store its session
    // there.
    secrets->failWith(-1);
    sync().signOut();
    settle();
    ASSERT_TRUE(sync().status());
    EXPECT_TRUE(sync().status()->starts_with("Signed out here, but the keyring still holds the sign-in"))
        << *sync().status();
    // The session is dropped from the model even though the keyring kept its copy.
    EXPECT_FALSE(sync().session());
}

// The variable exists but is empty, which is treated like no token: no products are read and a
// sync asks for a sign-in.
TEST_F(VantorSyncModel, AnEmptyTokenIsNoSession) {
    environment["LUMO_VANTOR_URL"] = service.baseURL();
    environment["LUMO_VANTOR_TOKEN"] = "";
    loadSync();
    EXPECT_FALSE(sync().isSignedIn());
    EXPECT_EQ(requestsTo("GET", "/v1/products"), 0u);
    run(sync().syncNow(false));
    EXPECT_EQ(sync().status(), "Sync stopped: Sign in with Vantor first. Nothing on this computer changed.");
}

TEST_F(VantorSyncModel, RestoreFillsOnlyAnEmptyStore) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    useToken();
    loadSync();
    // This push is what fills the workspace with the two records that the new store gets back
    // further down.
    run(sync().syncNow(false));
    run(sync().restore());
    ASSERT_TRUE(sync().status());
    EXPECT_TRUE(sync().status()->starts_with("Restore only fills an empty database; this one has rows in "))
        << *sync().status();
    EXPECT_TRUE(sync().failed());
    // The refusal comes before any comparison, so there is no result to show.
    EXPECT_FALSE(sync().verify());

    // A new, empty store takes the workspace's records back.
    closeModel();
    // The model uses the store, so it was closed first; now the store closes before its files are
    // deleted.
    server.reset();
    std::filesystem::remove_all(folder.file("Lumo.sqlite"));
    // SQLite keeps its write-ahead log and shared memory in files beside the database. Left
    // behind, they could be taken for part of the new one. Removing a file that doesn't exist is
    // no error.
    for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(folder.file(std::string("Lumo.sqlite") + suffix));
    server = std::make_unique<LumoStore>(folder.file("Lumo.sqlite"), schedule);
    makeModel();
    loadSync();
    run(sync().restore());
    EXPECT_EQ(sync().status(), "Restored 2 records. Every synced record type matches.");
    EXPECT_FALSE(sync().failed());
    // A restore ends with a comparison, whose result stays available.
    ASSERT_TRUE(sync().verify());
    EXPECT_TRUE(sync().verify()->inSync());
    EXPECT_EQ(server->apps().size(), 2u);
}

TEST_F(VantorSyncModel, CompareSendsAgainWhatDiffers) {
    addApp("a", "Alpha");
    addApp("b", "Beta");
    useToken();
    loadSync();
    run(sync().syncNow(false));
    run(sync().compare());
    EXPECT_EQ(sync().status(), "All synced record types match Vantor.");

    // Takes the workspace's own copy and changes just the hash, so the two sides differ in a
    // single record.
    auto changed = service.workspace().records()["app"]["a"];
    changed.hash = "other";
    service.workspace().put("app", "a", changed);
    run(sync().compare());
    EXPECT_EQ(sync().status(), "1 record(s) differed; sent 1 again. Check again to confirm.");
    EXPECT_FALSE(sync().failed());

    auto extra = changed;
    // The workspace now has an id that the store lacks. The record a was sent again just before
    // and matches, so this extra one is the only difference left.
    service.workspace().put("app", "z", extra);
    run(sync().compare());
    EXPECT_EQ(sync().status(), "Vantor differs from this computer.");
    EXPECT_TRUE(sync().failed());
    ASSERT_TRUE(sync().verify());
    EXPECT_EQ(sync().verify()->onlyOnServer.size(), 1u);
}

// The load makes the first read. After 59 s a list up to 60 s old still serves; one second later
// it has reached 60 and is read again. An age of 0 forces a read, and the last case finds that
// fresh list good enough.
TEST_F(VantorSyncModel, ProductsAreReadAtMostOncePerAge) {
    useToken();
    loadSync();
    EXPECT_EQ(requestsTo("GET", "/v1/products"), 1u);
    const struct {
        double after;
        double age;
        size_t reads;
    } cases[] = {{59, 60, 1}, {1, 60, 2}, {0, 0, 3}, {0, 60, 3}};
    for (const auto& c : cases) {
        schedule.advance(c.after);
        run(sync().refreshProducts(c.age));
        EXPECT_EQ(requestsTo("GET", "/v1/products"), c.reads) << c.after << " " << c.age;
    }
}

// Star changes go out one at a time per product, by its slug; a refusal puts back the star the
// workspace holds, never one a newer change already replaced.
TEST_F(VantorSyncModel, OverlappingStarChangesNeverRestoreAStaleStar) {
    useToken();
    // Replaces the empty product list from the fixture, and must do so before the load that reads
    // it.
    service.server().on("GET", "/v1/products",
                        FakeResponse::json({{"products",
                                             {{{"id", "p1"}, {"slug", "chess"}, {"name", "Chess"}, {"type", "app"},
                                               {"isStarred", false}}}}}));
    loadSync();
    // The fake server may answer on another thread than the test, so the counter and the flag are
    // atomic and the bodies are kept under a mutex.
    std::atomic<int> patches{0};
    std::atomic<bool> refuse{false};
    std::vector<std::string> bodies;
    std::mutex bodiesMutex;
    service.server().on("PATCH", "/v1/products/chess", [&](const RecordedRequest& request) {
        ++patches;
        {
            std::lock_guard lock(bodiesMutex);
            bodies.push_back(request.body);
        }
        return refuse ? FakeResponse::json({{"error", "forbidden"}}, 403) : FakeResponse{204, {}, ""};
    });
    const auto starred = [this] { return sync().products().front().isStarred; };

    // Star, then unstar before the answer: both go out, in order.
    sync().setStarred("chess", true);
    sync().setStarred("chess", false);
    // The shown star follows the latest wish at once, before the service has answered either
    // change.
    EXPECT_FALSE(starred());
    settle();
    EXPECT_EQ(bodies, (std::vector<std::string>{R"({"isStarred":true})", R"({"isStarred":false})"}));
    EXPECT_FALSE(starred());
    EXPECT_FALSE(sync().productsError());

    // A refused star comes back off; a refused star that was already taken back stays off.
    refuse = true;
    run(sync().setStarred("chess", true));
    // The star was shown at first and falls back to what the workspace holds, which is still off.
    EXPECT_FALSE(starred());
    ASSERT_TRUE(sync().productsError());
    EXPECT_TRUE(sync().productsError()->starts_with("Couldn't change the star in Vantor: "));
    patches = 0;
    sync().setStarred("chess", true);
    sync().setStarred("chess", false);
    settle();
    // The second change waits for the first. When that is refused the workspace still holds no
    // star, which is just what the second one wants, so no further request goes out.
    EXPECT_EQ(patches, 1);
    EXPECT_FALSE(starred());

    // A refused unstar after an accepted star puts back the star.
    refuse = false;
    run(sync().setStarred("chess", true));
    refuse = true;
    run(sync().setStarred("chess", false));
    // The workspace accepted the star before, so a refused unstar returns to on and not to off.
    EXPECT_TRUE(starred());

    // A slug nobody has sends nothing.
    patches = 0;
    run(sync().setStarred("nobody", true));
    EXPECT_EQ(patches, 0);
}

} // namespace
} // namespace lumo::testing
