/*
 * Runs the sync engine against a real store, first over HTTP to a fake service and later with a
 * transport that only records what it is sent. A push compares the store's exported records with
 * sync_state, sends what is new, changed or deleted in batches, and writes the confirmed ones back
 * to sync_state, so the order of pushes and edits within a test matters. Verify compares with the
 * service's own records, and restore fills an empty store from them. The later tests hold the
 * streaming count and push against a plain computation over the whole export.
 */
#include "account/SyncError.h"
#include "base/CurlHTTPClient.h"
#include "fakes/FakeVantorService.h"
#include "fakes/ScopedEnvironment.h"
#include "store/StoreFixture.h"
#include "sync/SyncEngine.h"
#include "sync/SyncKind.h"
#include "sync/VantorSyncTransport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

using namespace lumo;
using lumo::testing::day;
using lumo::testing::FakeSyncWorkspace;
using lumo::testing::FakeVantorService;
using lumo::testing::RecordingSleeper;
using lumo::testing::ScopedEnvironment;

namespace {

class SyncEngineTest : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        service.enableSync();
        // The service is enabled first, as the client takes its base URL here. The engine is then
        // built on this transport and the fixture's store.
        transport = std::make_unique<VantorSyncTransport>(
            VantorSyncClient{service.baseURL(), [](std::stop_token) { return std::string("t"); },
                             std::make_shared<CurlHTTPClient>(), 4, "workspace-1"},
            sleeper);
        engine = std::make_unique<SyncEngine>(*store, *transport, clock);
    }

    FakeSyncWorkspace& workspace() { return service.workspace(); }

    // Adds rows that export as one record each. The summary lengths run from 0 to 6 characters, so
    // the records differ in size as well as in time.
    void addActivity(int count) {
        for (int index = 0; index < count; ++index)
            raw->run("INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step) VALUES(?,?,?,?,?,1,'o')",
                     {double(index), "agent", "tool", "a", std::string(static_cast<size_t>(index % 7), 'x')});
    }

    // Members are destroyed in reverse order: the engine goes before the transport it uses, and
    // the transport before the sleeper and the service. Keep this order when adding members.
    FakeVantorService service;
    RecordingSleeper sleeper;
    std::unique_ptr<VantorSyncTransport> transport;
    std::unique_ptr<SyncEngine> engine;
};

// Makes a record whose canonical JSON is exactly canonicalBytes long. It measures the record with
// an empty payload text and fills the difference with x, which takes one byte each in JSON. This
// relies on the rest of the record keeping its length when the payload changes. The size asked for
// must be at least that of the bare record, or the unsigned subtraction wraps around.
SyncEnvelope sized(const std::string& key, size_t canonicalBytes) {
    const auto bare = SyncEnvelope::make("ads_top", key, "", 0, false, SyncJSON::object({{"p", SyncJSON::string("")}}));
    std::string text;
    bare.json().writeCanonical(text);
    return SyncEnvelope::make("ads_top", key, "", 0, false,
                              SyncJSON::object({{"p", SyncJSON::string(std::string(canonicalBytes - text.size(), 'x'))}}));
}

} // namespace

TEST_F(SyncEngineTest, PushesWhatChangedInBatchesAndThenNothing) {
    addApp("a");
    // With the app this makes 450 records, which the limit of 200 per batch cuts into 200, 200 and
    // 50.
    addActivity(449);
    std::vector<std::pair<int64_t, int64_t>> progress;
    const auto first = engine->push(clock.now(), [&](int64_t sent, int64_t total) { progress.emplace_back(sent, total); });
    EXPECT_EQ(first.considered, 450);
    EXPECT_EQ(first.stored, 450);
    EXPECT_EQ(first.batches, 3);
    EXPECT_EQ(workspace().pushSizes(), (std::vector<size_t>{200, 200, 50}));
    EXPECT_EQ(progress, (std::vector<std::pair<int64_t, int64_t>>{{200, 450}, {400, 450}, {450, 450}}));

    const auto second = engine->push(clock.now());
    // The records are still considered, 450 of them, but each matches its confirmed hash, so the
    // other totals stay 0.
    EXPECT_EQ(second, (SyncPushReport{450, 0, 0, 0, 0, 0, {}, {}}));
    EXPECT_EQ(workspace().pushSizes().size(), 3u) << "nothing due: the service is not called";
    EXPECT_TRUE(engine->verify(std::nullopt, false, clock.now()).inSync());
}

TEST_F(SyncEngineTest, CutsBatchesByMeasuredBytes) {
    // 524,273 bytes is the largest record that is sent; one byte more and it is reported as too
    // large without stopping the others. The last two would come to 600,000 bytes together, more
    // than a batch may hold, so the three remaining records travel in three pushes.
    const auto report = engine->send({sized("fits", 524'273), sized("big", 524'274), sized("a", 300'000),
                                      sized("b", 300'000)},
                                     clock.now());
    EXPECT_EQ(report.tooLarge, (std::vector<std::string>{"ads_top|big"}));
    EXPECT_EQ(workspace().pushSizes(), (std::vector<size_t>{1, 1, 1}));
    EXPECT_EQ(report.stored, 3);
}

TEST_F(SyncEngineTest, RecoversFromDroppedRepeatedAndReorderedAnswers) {
    addApp("a");
    addKeyword("a", "us", "budget");
    // Four disturbances at once: the keyword gets no answer, the answers that do come are repeated
    // and in reverse order, and the app is refused. Answers therefore have to be matched by kind
    // and key, not by position or number.
    workspace().dropAnswer("a|us|budget");
    workspace().repeatAnswers(true);
    workspace().reverseAnswers(true);
    workspace().reject("a", "app ids are frozen");
    const auto first = engine->push(clock.now());
    EXPECT_EQ(first.stored, 0);
    // The repeated refusal is listed once, and the unanswered keyword is reported as rejected with
    // a reason of the engine's own.
    EXPECT_EQ(first.rejected,
              (std::vector<SyncResult>{{"app", "a", SyncResult::Status::rejected, "app ids are frozen"},
                                       {"keyword", "a|us|budget", SyncResult::Status::rejected,
                                        "no answer for this record"}}));

    const auto again = engine->changes(clock.now());
    EXPECT_EQ(again.changed.size(), 2u) << "refused and unanswered records stay due";
}

TEST_F(SyncEngineTest, SendsATombstoneOnceAndAgainWhenARecordComesBack) {
    addApp("a");
    addKeyword("a", "us", "budget");
    // The keyword has to be confirmed first: a tombstone is made from its row in sync_state once
    // the record is gone from the store.
    engine->push(clock.now());
    raw->run("DELETE FROM keywords");
    const auto deleted = engine->push(clock.now());
    EXPECT_EQ(deleted.tombstones, 1);
    EXPECT_TRUE(workspace().records().at("keyword").at("a|us|budget").deleted);
    // The confirmed tombstone marks the row in sync_state as deleted, so it is not sent a second
    // time.
    EXPECT_EQ(engine->push(clock.now()).tombstones, 0);

    // The same key comes back. Its row in sync_state is marked deleted, which makes the record due
    // even if its content is what was confirmed before.
    raw->run("INSERT INTO keywords(app_id,country,term,idea,added_at) VALUES('a','us','budget','',?)", {clock.now()});
    EXPECT_EQ(engine->changes(clock.now()).changed.size(), 1u);
}

TEST_F(SyncEngineTest, KeepsBatchesThatWereRecordedWhenALaterOneFails) {
    addApp("a");
    addActivity(450);
    workspace().failNext(200, std::nullopt); // an answer without results
    EXPECT_THROW(engine->push(clock.now()), SyncError);
    // The first batch failed, and nothing at all is recorded: the push ended there and did not go
    // on to the remaining batches.
    EXPECT_EQ(SyncStore(*store).syncState().size(), 0u);

    const auto records = engine->changes(clock.now()).changed;
    // The first 200 of the 451 records go out as one full batch and are recorded. The failure is
    // then set for the other 251, which must stay due without disturbing those already confirmed.
    engine->send({records.begin(), records.begin() + 200}, clock.now());
    workspace().failNext(500);
    EXPECT_THROW(engine->send({records.begin() + 200, records.end()}, clock.now()), SyncError);
    EXPECT_EQ(SyncStore(*store).syncState().size(), 200u);
    EXPECT_EQ(engine->changes(clock.now()).changed.size(), records.size() - 200);
}

TEST_F(SyncEngineTest, ComparesWithTheWorkspaceAndResendsWhatDiffers) {
    addApp("a");
    addApp("b");
    addKeyword("a", "us", "budget");
    engine->push(clock.now());
    raw->run("DELETE FROM keywords");
    addKeyword("a", "de", "geld");
    // A release of app b that exists only on the service, to be told apart from records that are
    // missing or different.
    workspace().put("release", "b|1.0", {"b", "", "h", false, SyncJSON::object({})});

    const auto report = engine->verify(std::nullopt, true, clock.now());
    EXPECT_FALSE(report.inSync());
    EXPECT_EQ(report.missingOnServer, (std::vector<std::string>{"keyword|a|de|geld"}));
    // The new German keyword also changed the record of app a. The deleted keyword counts as
    // different, not as found only on the service, because sync_state still knows it.
    EXPECT_EQ(report.differ, (std::vector<std::string>{"app|a", "keyword|a|us|budget"})) << "a new country";
    EXPECT_EQ(report.onlyOnServer, (std::vector<std::string>{"release|b|1.0"}));
    ASSERT_TRUE(report.resent);
    // The new keyword, the changed app and the tombstone of the deleted keyword.
    EXPECT_EQ(report.resent->stored, 3);
    EXPECT_TRUE(workspace().records().at("keyword").at("a|us|budget").deleted);

    // The stray release belongs to b, so a check limited to a does not see it.
    const auto onlyA = engine->verify("a", false, clock.now());
    EXPECT_TRUE(onlyA.inSync()) << "other apps' records are left out";
    const auto all = engine->verify(std::nullopt, true, clock.now());
    EXPECT_EQ(all.onlyOnServer, (std::vector<std::string>{"release|b|1.0"}));
    // Resending was asked for, yet there is no resend report, as nothing of the store's own was
    // left to send.
    EXPECT_FALSE(all.resent) << "records only on the service are never resent";
}

TEST_F(SyncEngineTest, PagesThroughAKindFiveHundredAtATime) {
    // Counting from 10000 gives keys of equal length, so their text order is also their number
    // order.
    for (int index = 0; index < 1200; ++index)
        workspace().put("ads_top", "k" + std::to_string(10000 + index), {"", "", "h", false, SyncJSON::object({})});
    const auto report = engine->verify(std::nullopt, false, clock.now());
    EXPECT_EQ(report.onlyOnServer.size(), 1200u);
    // 1,200 records take pages of 500, 500 and 200.
    EXPECT_EQ(workspace().pulls(), 3u);
}

TEST_F(SyncEngineTest, RestoresAnEmptyStoreFromTheWorkspace) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "budget");
    store->saveCheck(check(clock.now(), 4), keyword.id);
    engine->push(clock.now());
    // The service also holds a deletion of a release this store never had. The restored store has
    // to remember it, or its next comparison would not match.
    workspace().put("release", "a|9.9", {"a", "", SyncEnvelope::tombstoneHash(), true, SyncJSON::object({})});

    const std::string target = temp.file("restored/Lumo.sqlite");
    // LUMO_DB names the same file as the store being filled, and the backup is expected in a
    // Backups folder beside it.
    ScopedEnvironment database("LUMO_DB", target);
    LumoStore empty(target, clock);
    // A setting does not make the store count as filled: the restore below still runs.
    empty.setSetting("vantorSyncEnabled", "1");
    SyncEngine restoring(empty, *transport, clock);
    const auto report = restoring.restore();
    ASSERT_TRUE(report.backup);
    EXPECT_TRUE(report.backup->starts_with(temp.file("restored/Backups/before-restore-")));
    EXPECT_TRUE(std::filesystem::exists(*report.backup));
    EXPECT_EQ(report.restored.at("check"), 1);
    EXPECT_TRUE(report.skipped.empty());
    EXPECT_TRUE(restoring.verify(std::nullopt, false, clock.now()).inSync());
    // The restore has to write sync_state along with the records. Without it, everything just
    // restored would be due for sending again.
    const auto next = restoring.changes(clock.now());
    EXPECT_TRUE(next.changed.empty());
    EXPECT_TRUE(next.tombstones.empty()) << "the service's tombstone is recorded as deleted";

    // The message is compared in full since it tells the user which tables are in the way. The
    // setting made above is not among them, while sync_state is.
    try {
        restoring.restore();
        ADD_FAILURE() << "a second restore must be refused";
    } catch (const SyncError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Restore only fills an empty database; this one has rows in apps, keywords, checks, sync_state.");
    }
}

TEST_F(SyncEngineTest, AFailedRestoreLeavesTheStoreAsItWas) {
    addApp("a");
    engine->push(clock.now());
    const std::string target = temp.file("again/Lumo.sqlite");
    ScopedEnvironment database("LUMO_DB", target);
    LumoStore empty(target, clock);
    SyncEngine restoring(empty, *transport, clock);
    // Makes the next answer of the service an error, so the first restore fails and the second one
    // gets through.
    workspace().failNext(500, std::nullopt, "Down");
    EXPECT_THROW(restoring.restore(), SyncError);
    EXPECT_EQ(empty.tableCounts().at("apps"), 0);
    // This also shows that sync_state stayed empty, because a restore refuses a store with rows
    // there.
    EXPECT_EQ(restoring.restore().restored.at("app"), 1) << "nothing was written, so it can run again";
}

namespace {

// Answers every pushed record "stored" and keeps what it was sent.
class RecordingTransport final : public SyncTransport {
public:
    // Confirming each record lets the engine write it to sync_state, so that the next stage of a
    // test starts from a synced store. The copies keep the order in which they were sent.
    std::vector<SyncResult> push(const std::vector<SyncEnvelope>& records) override {
        std::vector<SyncResult> answers;
        for (const auto& record : records) {
            sent.push_back(record);
            answers.push_back({record.kind, record.key, SyncResult::Status::stored, std::nullopt});
        }
        return answers;
    }
    // Counting and pushing need neither the manifest nor a page, so both come back empty. A test
    // that verifies or restores needs the fixture's own transport.
    std::map<std::string, KindManifest> manifest(const std::optional<std::string>&) override { return {}; }
    SyncPage pull(const std::string&, const std::optional<std::string>&, int) override { return {}; }

    std::vector<SyncEnvelope> sent;
};

// What a push sends, worked out the plain way: the whole export, reduced to the last record of each
// kind and key, against all of sync_state.
std::vector<SyncEnvelope> dueByTheWholeExport(LumoStore& store, double now) {
    SyncStore records(store);
    const auto state = records.syncState();
    std::vector<SyncEnvelope> due;
    std::set<std::string> seen;
    for (auto& envelope : records.syncEnvelopes(now)) {
        // The key is noted before the envelope may be moved away below. It is noted for unchanged
        // records too, since seen decides which rows of sync_state have lost their record.
        seen.insert(envelope.stateKey());
        const auto row = state.find(envelope.stateKey());
        // Due when never confirmed, when the content differs, or when the last thing confirmed was
        // a deletion.
        if (row == state.end() || row->second.hash != envelope.hash || row->second.deleted)
            due.push_back(std::move(envelope));
    }
    std::vector<SyncEnvelope> tombstones;
    for (const auto& [stateKey, row] : state) {
        // A state key is the kind, a separator character and the key. A separator at position 0
        // means a row without a kind, for which no tombstone is made.
        const auto separator = stateKey.find('\x1f');
        if (row.deleted || seen.contains(stateKey) || separator == 0) continue;
        tombstones.push_back(SyncEnvelope::tombstone(stateKey.substr(0, separator),
                                                     stateKey.substr(separator + 1), row.app, now));
    }
    // The engine sends tombstones after the changed records, ordered by kind and key. The
    // comparison with what was sent is exact, so this list must follow the same order.
    std::sort(tombstones.begin(), tombstones.end(),
              [](const auto& a, const auto& b) { return std::tie(a.kind, a.key) < std::tie(b.kind, b.key); });
    due.insert(due.end(), tombstones.begin(), tombstones.end());
    return due;
}

} // namespace

// Counting and pushing stream the export past sync_state instead of holding both: what they count
// and send is what the whole export compared with the whole of sync_state gives, on a store never
// synced and on one synced before and changed since.
TEST_F(SyncEngineTest, CountsAndSendsWhatTheWholeExportGives) {
    addApp("a");
    addApp("b");
    const auto budget = addKeyword("a", "us", "budget");
    const auto kosten = addKeyword("a", "de", "kosten");
    // Two checks in one millisecond are one record, the later row's; two keywords whose parts join
    // to one key (written before the store refused bars) are one record too.
    store->saveCheck(check(clock.now() + 0.0001, 4), budget.id);
    store->saveCheck(check(clock.now() + 0.0004, 9), budget.id);
    store->saveCheck(check(clock.now() - day, 7), kosten.id);
    // Both pairs join to the same key, a|us|x|y.
    for (const auto& [country, term] : {std::pair{"us|x", "y"}, {"us", "x|y"}})
        raw->run("INSERT INTO keywords(app_id,country,term,idea,added_at) VALUES('a',?,?,'',0)",
                 {std::string(country), std::string(term)});
    addActivity(3);

    RecordingTransport recording;
    // Hides the fixture's engine, so the pushes here reach the recording transport and not the
    // fake service.
    SyncEngine engine(*store, recording, clock);
    const auto expectSameAsTheWholeExport = [&](const char* stage) {
        // The plain result, the changes and the count are all taken before the push, which updates
        // sync_state and would leave nothing due.
        const auto due = dueByTheWholeExport(*store, clock.now());
        const auto changes = engine.changes(clock.now());
        const auto counts = engine.count(clock.now()).value();
        EXPECT_EQ(counts,
                  (SyncEngine::Counts{static_cast<int64_t>(changes.changed.size()),
                                      static_cast<int64_t>(changes.tombstones.size()), changes.considered}))
            << stage;
        EXPECT_EQ(changes.considered,
                  static_cast<int64_t>(SyncStore(*store).syncEnvelopes(clock.now()).size()))
            << stage;
        recording.sent.clear();
        const auto report = engine.push(clock.now());
        EXPECT_EQ(recording.sent, due) << stage;
        EXPECT_EQ(report.tombstones, counts.tombstones) << stage;
        return counts;
    };

    // Two apps, three keywords, two checks and three activities make 10: the two joined keywords
    // count once, and so do the two checks of one millisecond.
    EXPECT_EQ(expectSameAsTheWholeExport("never synced"), (SyncEngine::Counts{10, 0, 10}));
    EXPECT_EQ(expectSameAsTheWholeExport("just synced"), (SyncEngine::Counts{0, 0, 10}));

    raw->run("UPDATE keywords SET idea='changed' WHERE id=?", {budget.id});
    raw->run("DELETE FROM keywords WHERE id=?", {kosten.id});
    raw->run("UPDATE sync_state SET deleted=1 WHERE kind='app' AND key='b'"); // it came back
    // Text that is no hash at all must count as different, not as an error, so this activity is
    // due again.
    raw->run("UPDATE sync_state SET hash='not a hash' WHERE kind='agent_activity' AND rowid=(SELECT "
             "MIN(rowid) FROM sync_state WHERE kind='agent_activity')");
    const std::string hash(64, '0');
    // Only "gone" gives a tombstone. "long gone" is already marked deleted, and the row without a
    // kind is passed over.
    for (const auto& [kind, key, deleted] :
         {std::tuple{"app", "gone", 0}, {"app", "long gone", 1}, {"", "odd", 0}})
        raw->run("INSERT INTO sync_state(kind,key,hash,synced_at,deleted,app) VALUES(?,?,?,0,?,'a')",
                 {std::string(kind), std::string(key), hash, int64_t{deleted}});
    // The 8 considered are the 10 from before without the deleted keyword and its check, which
    // left the store with it.
    EXPECT_EQ(expectSameAsTheWholeExport("changed since"), (SyncEngine::Counts{3, 3, 8}))
        << "the keyword, app b and the activity; the deleted keyword, its check and the app gone";
}

// Thousands of sync_state rows, each found by its fingerprint: every confirmed record is found, and
// only the changed ones count as changed.
TEST_F(SyncEngineTest, FindsEveryConfirmedRecordAmongThousands) {
    addApp("a");
    addActivity(5000);
    RecordingTransport recording;
    SyncEngine engine(*store, recording, clock);
    engine.push(clock.now());
    EXPECT_EQ(engine.count(clock.now()), (SyncEngine::Counts{0, 0, 5001}));
    // Touches the ids 1000, 2000, 3000, 4000 and 5000, hence the 5 changed. The 5,001 considered
    // are the activities and the app.
    raw->run("UPDATE agent_activity SET summary='changed' WHERE id%1000=0");
    EXPECT_EQ(engine.count(clock.now()), (SyncEngine::Counts{5, 0, 5001}));
}

// The count sorts in runs on disk and merges them: with runs of three entries, over a store holding
// every kind, it still counts what the whole export compared with the whole of sync_state gives,
// never synced, just synced, and with records changed, deleted, back after a deletion and new.
TEST_F(SyncEngineTest, CountsEveryKindThroughShortRunsAsTheWholeExportDoes) {
    addApp("a", "Budget", {"us", "de"});
    addApp("b");
    const auto keyword = addKeyword("a", "us", "budget");
    // The checks lie a week apart, so they stay four records and do not fall together in one
    // millisecond.
    for (int week = 0; week < 4; ++week)
        store->saveCheck(check(clock.now() - week * 7 * day, 3 + week), keyword.id);
    store->saveRelease("a", "2.0", clock.now() - day, "owner", std::nullopt);
    store->setAppSetting("a", "glossary", "[]", clock.now());
    store->setAppSetting("a", "listingSnapshot", R"([{"locale":"en-US","name":"Budget"}])", clock.now());
    for (
        const char* sql :
        {"INSERT INTO price_changes(app_id,purchase_id,territory,currency,after,changed_at) VALUES('a','p','USA','USD',1.99,5)",
         "INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at) "
         "VALUES('a','en-US','{}','why','[]','pending','agent',6)",
         "INSERT INTO string_drafts(app_id,language,key,value,created_at) VALUES('a','de','Hello','Hallo',7)",
         "INSERT INTO ads_popularity(country,term,week,popularity,fetched_at) VALUES('us','b','2024-01-01',5,2)",
         "INSERT INTO ads_top(country,genre,week,terms,fetched_at) VALUES('us','6000','2024-01-01','[]',2)",
         "INSERT INTO reviews(app_id,subject,reviewer,verdict,created_at) VALUES('a','string:de|Hello','owner','ok',8)",
         "INSERT INTO purchase_drafts(app_id,purchase_id,product_id,kind,locale,name,status,created_by,created_at) "
         "VALUES('a','p','com.a.p','consumable','de','Name','pending','agent',9)"})
        raw->run(sql);
    addActivity(5);

    RecordingTransport recording;
    SyncEngine engine(*store, recording, clock);
    // Runs this short force the count to merge many of them even over this small store.
    engine.countRunLength = 3;
    const auto sameAsTheWholeExport = [&](const char* stage) {
        const auto due = dueByTheWholeExport(*store, clock.now());
        const auto counts = engine.count(clock.now()).value();
        // The plain list mixes changed records and tombstones, while the count keeps them apart,
        // so the deletions are split off here before comparing.
        const auto deletions =
            std::count_if(due.begin(), due.end(), [](const auto& record) { return record.deleted; });
        EXPECT_EQ(counts.changed, static_cast<int64_t>(due.size()) - deletions) << stage;
        EXPECT_EQ(counts.tombstones, deletions) << stage;
        EXPECT_EQ(counts.considered,
                  static_cast<int64_t>(SyncStore(*store).syncEnvelopes(clock.now()).size()))
            << stage;
        recording.sent.clear();
        engine.push(clock.now());
        EXPECT_EQ(recording.sent, due) << stage;
        return counts;
    };

    std::set<std::string> kinds;
    for (const auto& record : SyncStore(*store).syncEnvelopes(clock.now()))
        kinds.insert(record.kind);
    // Fails when a kind is added to SyncKind::all without a sample row above, which keeps the
    // comparison covering each kind.
    EXPECT_EQ(kinds, std::set<std::string>(SyncKind::all.begin(), SyncKind::all.end()));
    const auto first = sameAsTheWholeExport("never synced");
    EXPECT_EQ(first.changed, first.considered);
    EXPECT_EQ(sameAsTheWholeExport("just synced"), (SyncEngine::Counts{0, 0, first.considered}));

    raw->run("UPDATE keywords SET idea='changed' WHERE id=?", {keyword.id});
    // The review of this draft stays in the store, so only the draft itself becomes a tombstone.
    raw->run("DELETE FROM string_drafts");
    raw->run("UPDATE sync_state SET deleted=1 WHERE kind='app' AND key='b'");
    raw->run("UPDATE sync_state SET hash='not a hash' WHERE kind='ads_top'");
    raw->run(
        "INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step) VALUES(99,'x','t','a','new',1,'o')");
    // A row without a kind must add nothing to the tombstones, in the merged count as in the plain
    // computation.
    raw->run("INSERT INTO sync_state(kind,key,hash,synced_at,deleted,app) VALUES('', 'odd', ?, 0, 0, 'a')",
             {std::string(64, '0')});
    // The number considered is the same as at first because one draft went and one activity came.
    EXPECT_EQ(sameAsTheWholeExport("changed since"), (SyncEngine::Counts{4, 1, first.considered}))
        << "the keyword, app b, ads_top and the new activity; the deleted draft";

    // The stop is requested before the count begins. The result is then an empty optional and not
    // a partial count, so callers have to check it before use.
    std::stop_source closing;
    closing.request_stop();
    EXPECT_FALSE(engine.count(clock.now(), closing.get_token())) << "a count asked to stop gives none";
}
