/*
 * These tests check the records that a local store exports for syncing and applies after a pull,
 * together with the hashing, setting filter and path redaction around them. The store tests follow
 * one path: rows go in through the store or straight through the raw connection, the export turns
 * them into envelopes of kind, key, content and hash, and the assertions look envelopes up by kind
 * and key. Raw SQL sets up column values of unexpected types, broken text and chosen ids. The last
 * tests compare an export run inside a transaction with one run outside it, and need both to give
 * the same records in the same order.
 */
#include "base/LumoError.h"
#include "account/SyncHash.h"
#include "base/LumoError.h"
#include "store/StoreFixture.h"
#include "sync/SyncEnvelope.h"
#include "sync/SyncKind.h"
#include "sync/SyncStore.h"

#include <gtest/gtest.h>
#include <limits>

using namespace lumo;

namespace {

// The parse result is dereferenced unchecked, so the text must be valid JSON. Inputs meant to be
// refused below are still well formed and wrong only in shape.
SyncJSON parsed(const std::string& text) { return *SyncJSON::parse(text); }

class SyncExportTest : public lumo::testing::StoreFixture {
protected:
    // Each call wraps the same fixture store in a new SyncStore, so whatever two calls share has
    // to come from the database.
    SyncStore records() { return SyncStore(*store); }

    // Returns the first match as a pointer into the caller's vector. The pointer is good only
    // while that vector lives unchanged, so callers keep the export in a local variable. A missing
    // record gives nullptr, which the tests also use to show that something was not exported.
    const SyncEnvelope* find(const std::vector<SyncEnvelope>& all, const std::string& kind, const std::string& key) {
        for (const auto& envelope : all)
            if (envelope.kind == kind && envelope.key == key) return &envelope;
        return nullptr;
    }
};

} // namespace

TEST(SyncEnvelope, ReadsRecordsByTheRulesAndHashesTheContentOnly) {
    const auto full = SyncEnvelope::fromJSON(parsed(R"({"kind":"app","key":"a","content":{"b":1,"a":2}})"));
    ASSERT_TRUE(full);
    // The content arrives as b, a but is hashed as a, b: members are put in canonical order first,
    // so two devices that write the same values in different order get the same hash.
    EXPECT_EQ(full->hash, SyncHash::hex(R"({"a":2,"b":1})"));
    EXPECT_EQ(full->app, "");
    EXPECT_FALSE(full->deleted);

    // A hash that comes with the record is kept as given and not recomputed from the content,
    // which is absent here.
    EXPECT_EQ(SyncEnvelope::fromJSON(parsed(R"({"kind":"app","key":"a","hash":"given"})"))->hash, "given");
    // An explicit null is content of its own and hashes as the text null, whereas a record with no
    // content member, as in the next check, hashes as an empty object.
    EXPECT_EQ(SyncEnvelope::fromJSON(parsed(R"({"kind":"app","key":"a","content":null})"))->hash,
              SyncHash::hex("null"));
    EXPECT_EQ(SyncEnvelope::fromJSON(parsed(R"({"kind":"app","key":"a"})"))->hash, SyncHash::hex("{}"));
    // Only a JSON true marks a deletion; the number 1 leaves the record alive.
    EXPECT_FALSE(SyncEnvelope::fromJSON(parsed(R"({"kind":"app","key":"a","deleted":1})"))->deleted);
    EXPECT_TRUE(SyncEnvelope::fromJSON(parsed(R"({"kind":"app","key":"a","deleted":true})"))->deleted);
    // Kind and key must both be present, kind must be a string, and the record must be an object.
    // Anything else gives no envelope instead of a half-filled one.
    for (const char* refused : {R"({})", R"({"kind":3,"key":"a"})", R"({"kind":"app"})", R"([1])", R"("x")"})
        EXPECT_FALSE(SyncEnvelope::fromJSON(parsed(refused))) << refused;

    const auto a = SyncEnvelope::make("app", "a", "a", 1.0, false, parsed(R"({"x":1})"));
    const auto b = SyncEnvelope::make("app", "a", "a", 99.0, false, parsed(R"({"x":1})"));
    EXPECT_EQ(a.hash, b.hash) << "the time is not hashed";
    // Writing an envelope out and reading it back must lose nothing, as equality here compares the
    // whole record.
    EXPECT_EQ(SyncEnvelope::fromJSON(a.json()), a);
    // Tombstones share one hash whatever their kind, key, app or time, so a deletion can be
    // recognised by the hash alone.
    EXPECT_EQ(SyncEnvelope::tombstone("check", "k", "a", 0).hash, SyncEnvelope::tombstone("app", "z", "", 5).hash);
}

TEST(SyncKind, ChoosesTheSettingsThatTravel) {
    // Plain names such as glossary match as a whole, which is why glossaryExtra is refused below.
    // Names ending in a colon match as prefixes, even with nothing after the colon. Case counts in
    // both forms.
    for (const char* key : {"glossary", "rivals", "localWordCheck", "pricePlan:", "pricePlan:123", "dropped:us:x"})
        EXPECT_TRUE(SyncKind::syncsAppSetting(key)) << key;
    for (const char* key : {"priceplan:1", "listingSnapshot", "glossaryExtra", "uploadRun", "Dropped:x"})
        EXPECT_FALSE(SyncKind::syncsAppSetting(key)) << key;
}

TEST(SyncStoreText, RedactsLocalPathsToTheirLastPart) {
    // A path is cut from its start to its last slash and replaced by an ellipsis, so the file name
    // survives. Spaces inside folder and file names belong to the path, while the comma or closing
    // quote after it stays. In a web address the scheme and host are kept and only the path is
    // shortened.
    const std::pair<const char*, const char*> cases[] = {
        {"Read /Users/ann/My Docs/Strings.xcstrings today", "Read …/Strings.xcstrings today"},
        {"Read /Users/ann/My File.txt now", "Read …/My File.txt now"},
        {"opened ~/Projects/App/App.xcodeproj, fine", "opened …/App.xcodeproj, fine"},
        {"see https://example.com/private/page", "see https://example.com…/page"},
        {"copied /home/ann/work/a.txt and /tmp/x/y.json", "copied …/a.txt and …/y.json"},
        {"nothing local here", "nothing local here"},
        {"'/Volumes/Disk/f.png'", "'…/f.png'"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(SyncStore::redactLocalPaths(text), expected) << text;
}

TEST(SyncStoreText, RewritesReviewSubjectsThatNameALocalDraft) {
    // Both maps hold the local id 7 on purpose: the word before the colon has to choose the map,
    // or a purchase would be given a proposal's id.
    const std::unordered_map<int64_t, std::string> proposals{{7, "p-uuid"}};
    const std::unordered_map<int64_t, std::string> purchases{{7, "q-uuid"}};
    EXPECT_EQ(SyncStore::syncSubject("proposal:7", proposals, purchases), "proposal:p-uuid");
    EXPECT_EQ(SyncStore::syncSubject("purchase:7", proposals, purchases), "purchase:q-uuid");
    // A subject passes through untouched when its id has no entry (8), is not a number (x) or is
    // empty, and when its prefix names something other than a proposal or purchase.
    for (const char* unchanged : {"proposal:8", "proposal:x", "proposal:", "string:de|k", "shots:de#1"})
        EXPECT_EQ(SyncStore::syncSubject(unchanged, proposals, purchases), unchanged);
}

TEST_F(SyncExportTest, ExportsEveryKindWithItsKeyAndContent) {
    addApp("a", "Budget", {"us", "de"});
    const auto keyword = addKeyword("a", "us", "budget");
    store->saveCheck({"", "", 1'700'000'100.0, 3, 120, 40, 55, {}, std::nullopt}, keyword.id);
    store->saveRelease("a", "2.0", 1'700'000'200.0, "owner", std::nullopt);
    store->setAppSetting("a", "glossary", "[]", 1'700'000'300.0);
    // This setting is not exported under its own name. Its content leaves as one listing record
    // per locale, stamped with the time of the save: 1'700'000'300 is 22:18:20, the time in the
    // listing key checked below.
    store->setAppSetting("a", "listingSnapshot", R"([{"locale":"en-US","name":"Budget"}])", 1'700'000'300.0);
    // The raw updates set up conversions: the integer 0 has to leave as the boolean false, and
    // rank 3.7 has to be cut to 3.
    raw->run("UPDATE keywords SET active=0");
    raw->run("UPDATE checks SET rank=3.7");
    raw->run("INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step) VALUES(1,'x','t',NULL,'s',0,'o')");
    raw->run("INSERT INTO ads_popularity(country,term,week,popularity,fetched_at) VALUES('us','b','2024-01-01',5,2)");

    const auto all = records().syncEnvelopes(1'800'000'000.0);
    const auto* app = find(all, "app", "a");
    ASSERT_TRUE(app);
    // Columns without a value are written as null members and not left out. Leaving them out would
    // change the canonical text, and with it the hash.
    EXPECT_EQ(app->content.canonicalText(),
              R"({"addedAt":"2023-11-14T22:13:20.000Z","ascId":null,"bundleId":null,"countries":["us","de"],)"
              R"("name":"Budget","primaryLocale":"en-US","storeId":null})");
    const auto* word = find(all, "keyword", "a|us|budget");
    ASSERT_TRUE(word);
    EXPECT_EQ(*word->content.lookup("active"), SyncJSON::boolean(false));
    const auto* check = find(all, "check", "a|us|budget|2023-11-14T22:15:00.000Z");
    ASSERT_TRUE(check);
    EXPECT_EQ(*check->content.lookup("rank"), SyncJSON::number(3));
    EXPECT_TRUE(find(all, "release", "a|2.0"));
    EXPECT_TRUE(find(all, "listing", "a|en-US|2023-11-14T22:18:20.000Z"));
    EXPECT_TRUE(find(all, "app_setting", "a|glossary"));
    EXPECT_FALSE(find(all, "app_setting", "a|listingSnapshot"));
    EXPECT_TRUE(find(all, "ads_popularity", "us|b|2024-01-01"));
    // The test does not know the key of an activity row, so it goes through the kind instead. The
    // order check below proves that such a record exists, as this loop alone would pass over an
    // export without one.
    for (const auto& envelope : all) {
        if (envelope.kind != "agent_activity") continue;
        EXPECT_EQ(*envelope.content.lookup("ok"), SyncJSON::boolean(false));
        EXPECT_TRUE(envelope.content.lookup("appId")->isNull());
    }
    // Runs of one kind collapse to a single entry, so the comparison checks two things at once:
    // the order of the kinds, and that each kind comes in one unbroken run. A kind split in two
    // would appear twice.
    std::vector<std::string> order;
    for (const auto& envelope : all)
        if (order.empty() || order.back() != envelope.kind) order.push_back(envelope.kind);
    EXPECT_EQ(order, (std::vector<std::string>{"app", "keyword", "check", "release", "listing", "agent_activity",
                                               "ads_popularity", "app_setting"}));
}

// The export writes JSON columns straight to canonical text; the record must be the one the tree
// of the same values gives, byte for byte, hash included.
TEST_F(SyncExportTest, WritesContentAsTheTreeOfItsValuesWould) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "caf\u00e9");
    // The text collects what a direct writer could get wrong: outer spaces, escapes that must
    // become plain characters, a surrogate pair, a number with an exponent, minus zero, empty
    // containers, an empty key, keys beyond ASCII and the member id given twice.
    const std::string topApps = R"( [{"name":"Caf\u00e9 \ud83d\ude00 \"Pro\"\n","id":6.0e9,"rating":4.35,)"
                                R"("b":[],"a":{},"z":"","é":-0,"😀":1e-7,"":[{"y":1,"x":[[]]}],"id":2}] )";
    // The members are out of order and the number is far beyond 64 bits, so it cannot pass through
    // an integer on the way.
    const std::string rivalRanks = R"({"b":1,"a":12345678901234567890123})";
    raw->run("INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,rival_ranks) "
             "VALUES(?,1700000000.5,3,200,41.9,55,?,?)",
             {keyword.id, topApps, rivalRanks});
    const auto all = records().syncEnvelopes(1'800'000'000.0);
    const auto* check = find(all, "check", "a|us|caf\u00e9|2023-11-14T22:13:20.500Z");
    ASSERT_TRUE(check);
    // The members are listed in no special order because canonical text sorts them. The expected
    // 41 comes from the stored 41.9, cut and not rounded.
    const SyncJSON expected = SyncJSON::object({{"country", SyncJSON::string("us")},
                                                {"term", SyncJSON::string("caf\u00e9")},
                                                {"checkedAt", SyncJSON::string("2023-11-14T22:13:20.500Z")},
                                                {"rank", SyncJSON::number(3)},
                                                {"resultCount", SyncJSON::number(200)},
                                                {"popularity", SyncJSON::number(41)},
                                                {"difficulty", SyncJSON::number(55)},
                                                {"rivalRanks", parsed(rivalRanks)},
                                                {"topApps", parsed(topApps)}});
    EXPECT_EQ(check->content.canonicalText(), expected.canonicalText());
    // The hash is compared apart from the text, since it could have been computed from other bytes
    // than the ones the content holds.
    EXPECT_EQ(check->hash, expected.contentHash());
    EXPECT_EQ(check->content, expected);
}

// Checks are read in place; bytes that are not UTF-8 must still read as U+FFFD, in the key, the texts
// and the JSON columns alike, as every other kind reads them.
TEST_F(SyncExportTest, ReadsBytesThatAreNotUTF8AsReplacementCharacters) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "x");
    // The bytes FF and FE never occur in valid UTF-8. CAST from a blob keeps them as they are, so
    // the column is text in type but broken in content.
    raw->run("UPDATE keywords SET term=CAST(X'61FF' AS TEXT)");
    // The word late in the time column cannot be read as a number and counts as 0, which is why
    // the key looked up below ends in the first instant of 1970.
    raw->run("INSERT INTO checks(keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps,rival_ranks) "
             "VALUES(?,'late',1,1,1,1,CAST(X'5B2262FE225D' AS TEXT),CAST(X'7B2263FF223A317D' AS TEXT))",
             {keyword.id});
    const auto all = records().syncEnvelopes(1'800'000'000.0);
    const auto* check = find(all, "check", "a|us|a\uFFFD|1970-01-01T00:00:00.000Z");
    ASSERT_TRUE(check);
    EXPECT_EQ(*check->content.lookup("term"), SyncJSON::string("a\uFFFD"));
    EXPECT_EQ(*check->content.lookup("topApps"), parsed("[\"b\uFFFD\"]"));
    EXPECT_EQ(*check->content.lookup("rivalRanks"), parsed("{\"c\uFFFD\":1}"));
    // The hash covers the repaired text, so a receiver who sees only the replacement characters
    // computes the same value.
    EXPECT_EQ(check->hash, SyncHash::hex(check->content.canonicalText()));
}

TEST_F(SyncExportTest, FallsBackOnColumnsOfTheWrongTypeAndKeepsTheLastOfOneKey) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "x");
    // Keys carry milliseconds, so 10.0001 and 10.0002 both become 10.000 seconds and the two
    // checks compete for one key. Only one record may leave, and it must be the one with rank 2.
    store->saveCheck({"", "", 10.0001, 1, 1, 1, 1, {}, std::nullopt}, keyword.id);
    store->saveCheck({"", "", 10.0002, 2, 1, 1, 1, {}, std::nullopt}, keyword.id);
    raw->run("UPDATE apps SET countries='not json'");
    raw->run("UPDATE checks SET top_apps='{broken'");
    raw->run("INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,created_at)"
             " VALUES('a','de','{}','r','[]','draft','x',0)");
    raw->run("INSERT INTO reviews(app_id,subject,reviewer,verdict,created_at) VALUES('a','proposal:' || "
             "(SELECT id FROM proposals),'r','ok',1)");
    // With no update time in the row, the record takes the time passed to the export:
    // 1'800'000'000 is 2027-01-15T08:00:00, as checked at the end.
    raw->run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES('a','rivals','[]',NULL)");

    const auto all = records().syncEnvelopes(1'800'000'000.0);
    EXPECT_EQ(*find(all, "app", "a")->content.lookup("countries"), SyncJSON::array({}));
    int checks = 0;
    for (const auto& envelope : all)
        if (envelope.kind == "check") {
            ++checks;
            EXPECT_EQ(*envelope.content.lookup("rank"), SyncJSON::number(2)) << "the later row wins";
            EXPECT_EQ(*envelope.content.lookup("topApps"), SyncJSON::array({}));
        }
    EXPECT_EQ(checks, 1);
    // The insert gave no sync_id, so the value is read back from the table after the export. The
    // review must name this id, because the local row number means nothing in another store.
    const auto proposalID = raw->query("SELECT sync_id FROM proposals").front().textValue("sync_id");
    const SyncEnvelope* proposal = find(all, "proposal", *proposalID);
    ASSERT_TRUE(proposal);
    EXPECT_EQ(proposal->updatedAt, "1970-01-01T00:00:00.000Z");
    for (const auto& envelope : all) {
        if (envelope.kind == "review") {
            EXPECT_EQ(*envelope.content.lookup("subject"), SyncJSON::string("proposal:" + *proposalID));
        }
    }
    EXPECT_EQ(find(all, "app_setting", "a|rivals")->updatedAt, "2027-01-15T08:00:00.000Z");
}

TEST_F(SyncExportTest, RemembersWhatTheServiceConfirmed) {
    auto sync = records();
    EXPECT_TRUE(sync.syncState().empty());
    EXPECT_FALSE(sync.lastSyncedAt());
    const auto record = SyncEnvelope::make("app", "a", "a", 0, false, parsed("{}"));
    store->transaction([&] { sync.markSynced({record}, 5); });
    // The same kind and key are confirmed again, now as a deletion under app b. The new state
    // replaces the old, so one row is left, with the later time 9.
    store->transaction([&] { sync.markSynced({SyncEnvelope::tombstone("app", "a", "b", 0)}, 9); });
    const auto state = sync.syncState();
    ASSERT_EQ(state.size(), 1u);
    // The state key joins kind and key with the unit separator. The literal is split because a hex
    // escape takes in every hex digit that follows, and the letter a would be read as part of it.
    EXPECT_EQ(state.at(std::string("app\x1f") + "a"), (SyncStateRow{SyncEnvelope::tombstoneHash(), true, "b"}));
    EXPECT_EQ(sync.lastSyncedAt(), 9);
}

TEST_F(SyncExportTest, AppliesPulledRecordsAndSkipsWhatCannotBeWritten) {
    addApp("source");
    const auto keyword = addKeyword("source", "us", "budget");
    // This check has no rank. It must arrive as SQL NULL, not as 0, which would read as a
    // position.
    store->saveCheck({"", "", 1'700'000'100.0, std::nullopt, 120, 40, 55, {}, std::nullopt}, keyword.id);
    ListingText listing;
    listing.locale = "de-DE";
    store->addProposal("source", listing, "why", {}, "agent");
    raw->run("INSERT INTO reviews(app_id,subject,reviewer,verdict,created_at) VALUES('source','proposal:' || "
             "(SELECT id FROM proposals),'r','ok',1)");
    raw->run("INSERT INTO listing_history(app_id,locale,observed_at,name) VALUES('source','en-US',10,'Old'),"
             "('source','en-US',20,'New'),('source','de-DE',15,'Neu')");
    auto pulled = records().syncEnvelopes(1'800'000'000.0);
    // This record repeats the app, country and term of the exported keyword under another key, so
    // it cannot be written beside it.
    pulled.push_back(SyncEnvelope::make("keyword", "dup", "source", 0, false,
                                        parsed(R"({"country":"us","term":"budget","idea":"i","addedAt":"2024-01-01T00:00:00Z"})")));
    pulled.push_back(SyncEnvelope::make("mystery", "m", "", 0, false, parsed("{}")));
    pulled.push_back(SyncEnvelope::make("app_setting", "source|listingSnapshot", "source", 0, false,
                                        parsed(R"({"name":"listingSnapshot","value":"[]"})")));
    pulled.push_back(SyncEnvelope::tombstone("release", "source|9", "source", 0));

    // The folder is declared before the store that opens a file in it, so it is destroyed after
    // that store is closed.
    lumo::testing::TempFolder other;
    LumoStore target(other.file("Lumo.sqlite"), clock);
    const auto result = SyncStore(target).applySyncRecords(pulled);
    // The skipped records come grouped by kind, with the unknown kind last, and not in the order
    // they were added above. The tombstone for a release that the target never had is neither
    // skipped nor counted as restored.
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"keyword|dup", "app_setting|source|listingSnapshot",
                                                        "mystery|m"}));
    EXPECT_EQ(result.restored.at("app"), 1);
    EXPECT_EQ(result.restored.at("check"), 1);
    EXPECT_EQ(result.restored.at("listing"), 3);
    EXPECT_FALSE(result.restored.contains("release"));

    SQLite check(other.file("Lumo.sqlite"));
    EXPECT_TRUE(check.query("SELECT rank FROM checks").front()["rank"].isNull());
    // The target numbers its proposals itself. The subject travelled with the sync id and must be
    // turned back into whatever local id the proposal got here.
    const auto proposal = check.query("SELECT id FROM proposals").front().intValue("id");
    EXPECT_EQ(check.query("SELECT subject FROM reviews").front().textValue("subject"),
              "proposal:" + std::to_string(*proposal));
    // The snapshot is rebuilt from the history, taking the newest row of each locale: New at 20
    // beats Old at 10, and Neu at 15 stands alone. Its update time is the newest of those used,
    // 20.
    EXPECT_EQ(target.appSetting("source", "listingSnapshot"),
              R"([{"locale":"en-US","name":"New"},{"locale":"de-DE","name":"Neu"}])");
    EXPECT_EQ(target.appSettingUpdatedAt("source", "listingSnapshot"), 20);
}

TEST_F(SyncExportTest, AnAppThatCannotBeWrittenTakesItsRecordsWithIt) {
    // The app's addedAt lacks the closing Z that the other times carry, and the app is refused.
    // The keyword is sound in itself but has no app to belong to, so it is skipped too, while the
    // activity record is restored although it names the same app.
    const std::vector<SyncEnvelope> pulled{
        SyncEnvelope::make("app", "a", "a", 0, false, parsed(R"({"name":"A","addedAt":"2024-01-01T00:00:00"})")),
        SyncEnvelope::make("keyword", "a|us|x", "a", 0, false,
                           parsed(R"({"country":"us","term":"x","idea":"i","addedAt":"2024-01-01T00:00:00Z"})")),
        SyncEnvelope::make("agent_activity", "id-1", "a", 0, false,
                           parsed(R"({"at":"2024-01-01T00:00:00.5Z","agent":"x","tool":"t","appId":"a","summary":"s",)"
                                  R"("ok":0,"step":"o"})")),
    };
    const auto result = records().applySyncRecords(pulled);
    EXPECT_EQ(result.skipped, (std::vector<std::string>{"app|a", "keyword|a|us|x"}));
    EXPECT_EQ(result.restored, (std::map<std::string, int64_t>{{"agent_activity", 1}}));
    // The record says ok is the number 0. Only a boolean is accepted there, so the value is
    // ignored and the row gets 1.
    EXPECT_EQ(value("SELECT ok FROM agent_activity"), SQLite::Value(int64_t{1})) << "a number is not a flag";
}

// Keys join their parts with a bar, so a bar inside a part would let two rows share a key: app a|b
// with version 1 and app a with version b|1 would both give a|b|1.
TEST_F(SyncExportTest, KeyPartsWithABarAreRefusedWhereTheyEnter) {
    addApp("a");
    EXPECT_THROW(addApp("a|b"), LumoError);
    EXPECT_THROW(addKeyword("a", "us", "x|y"), LumoError);
    EXPECT_THROW(addKeyword("a", "u|s", "x"), LumoError);
    EXPECT_THROW(store->saveRelease("a", "1|2", 0, "owner", std::nullopt), LumoError);
    // The counts show that the refused calls left nothing behind: no keyword, and only the first
    // app.
    EXPECT_EQ(value("SELECT COUNT(*) FROM keywords"), SQLite::Value(int64_t{0}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM apps"), SQLite::Value(int64_t{1}));
}

// Outside a transaction checks are read over several connections at once. They must give what one
// connection reading the table in id order gives (inside a transaction the export reads that way),
// over gaps in the ids, rows bunched at the far end of a wide span and text that is not UTF-8; and
// a row another connection removes once the checks are being handed over is still in the export.
TEST_F(SyncExportTest, ReadsChecksOverSeveralConnectionsAsOneConnectionWould) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "x");
    // Gaps, then the ends of the 64-bit range, then rows bunched far out.
    const auto idOf = [](int64_t i) {
        // This gives the ids 1, 4, 7 and so on up to 23998, leaving two unused ids between
        // neighbours.
        if (i < 8000) return 3 * i + 1;
        // With both ends of the range in the table, the distance from the lowest to the highest id
        // no longer fits a signed 64-bit integer, so dividing the ids into ranges must cope with
        // that.
        if (i == 8000) return std::numeric_limits<int64_t>::min();
        if (i == 8001) return std::numeric_limits<int64_t>::max();
        return 1'000'000'000'000 + i;
    };
    raw->transaction([&] {
        // Each row gets its own second. All of them belong to one keyword, so equal times would
        // give equal keys and the rows would merge into one record.
        for (int64_t i = 0; i < 9000; ++i)
            raw->run("INSERT INTO checks(id,keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps)"
                     " VALUES(?,?,?,?,1,1,1,?)",
                     {idOf(i), keyword.id, 1'700'000'000.0 + i,
                      i % 5 == 0 ? SQLite::Value() : SQLite::Value(i),
                      "[{\"z\":" + std::to_string(i) + ",\"a\":\"n\"}]"});
    });
    // Only ids of the form 3i+1 with i a multiple of 1000 match, which makes eight rows: 1, 3001
    // and so on up to 21001. The broken text is thus spread across the dense part.
    raw->run("UPDATE checks SET top_apps=CAST(X'5B2262FE225D' AS TEXT) WHERE id % 1000 = 1");
    // Each record is flattened to a string while its batch is at hand, so the later comparison
    // covers order as well as content and does not depend on the batch afterwards.
    const auto lines = [](const std::vector<SyncEnvelope>& batch, std::vector<std::string>& out) {
        for (const auto& record : batch)
            out.push_back(record.kind + "|" + record.key + "|" + record.app + "|" + record.updatedAt + "|" +
                          record.hash + "|" + record.content.canonicalText());
    };
    std::vector<std::string> inOneReading;
    store->transaction([&] {
        records().eachSyncEnvelope(1'800'000'000.0, [&](std::vector<SyncEnvelope>& batch) { lines(batch, inOneReading); });
    });
    std::vector<std::string> inParallel;
    bool removed = false;
    records().eachSyncEnvelope(1'800'000'000.0, [&](std::vector<SyncEnvelope>& batch) {
        // The deletion waits for the first batch of checks and happens once. It removes the row
        // with the highest id, the last in id order, and that row must still be in the result.
        // Calling front() relies on each batch holding at least one record.
        if (!removed && batch.front().kind == "check") {
            raw->run("DELETE FROM checks WHERE id=(SELECT max(id) FROM checks)");
            removed = true;
        }
        lines(batch, inParallel);
    });
    // The 9000 checks are 8000 spaced ones, the two ends and 998 far out; the app and the keyword
    // add two more.
    EXPECT_EQ(inOneReading.size(), 9002u);
    EXPECT_EQ(inParallel, inOneReading);
}

// Dense ids cut into ranges that each fill a piece exactly: every range ends right after a full
// piece, whose records the next range writes over.
TEST_F(SyncExportTest, ReadsRangesThatEndOnAFullPieceAsOneConnectionWould) {
    addApp("a");
    const auto keyword = addKeyword("a", "us", "x");
    raw->transaction([&] {
        // The filler grows from 0 to 89 letters and starts again, so neighbouring records differ
        // in length. Remains of a longer record under a shorter one would change the text or the
        // hash.
        for (int64_t i = 1; i <= 4096; ++i)
            raw->run("INSERT INTO checks(id,keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps)"
                     " VALUES(?,?,?,?,1,1,1,?)",
                     {i, keyword.id, 1'700'000'000.0 + static_cast<double>(i), i % 7,
                      "[{\"b\":" + std::to_string(i) + ",\"a\":\"" + std::string(static_cast<size_t>(i % 90), 'n') + "\"}]"});
    });
    const auto exported = [&] {
        std::vector<std::string> out;
        records().eachSyncEnvelope(1'800'000'000.0, [&](std::vector<SyncEnvelope>& batch) {
            for (const auto& record : batch)
                out.push_back(record.key + "|" + record.hash + "|" + record.content.canonicalText());
        });
        return out;
    };
    std::vector<std::string> inOneReading;
    store->transaction([&] { inOneReading = exported(); });
    // That is 4096 checks, one app and one keyword.
    EXPECT_EQ(inOneReading.size(), 4098u);
    // The export outside a transaction runs twice, since an order that depended on thread timing
    // might come out right once by chance.
    EXPECT_EQ(exported(), inOneReading);
    EXPECT_EQ(exported(), inOneReading);
}

// Each check takes its keyword's app, country and term as the snapshot holds them; a check whose
// keyword is not there, or whose keyword id is not a whole number, gives no record.
TEST_F(SyncExportTest, ReadsEachCheckWithItsKeywordAsTheSnapshotHoldsIt) {
    addApp("a");
    addApp("b");
    const auto first = addKeyword("a", "us", "x");
    const auto second = addKeyword("b", "de", "y");
    raw->exec("PRAGMA foreign_keys=OFF");
    raw->transaction([&] {
        for (int64_t i = 1; i <= 3000; ++i) {
            // Ids ending in 3 point to a keyword that is not there, and ids ending in 7 hold a
            // fraction, for example 1.5. Of the rest, even ids belong to the first keyword and odd
            // ids to the second.
            const SQLite::Value keywordID = i % 10 == 3 ? SQLite::Value(second.id + 1000)
                                            : i % 10 == 7 ? SQLite::Value(first.id + 0.5)
                                            : SQLite::Value(i % 2 == 0 ? first.id : second.id);
            raw->run("INSERT INTO checks(id,keyword_id,checked_at,rank,result_count,popularity,difficulty,top_apps)"
                     " VALUES(?,?,?,1,1,1,1,'[]')",
                     {i, keywordID, 1'700'000'000.0 + static_cast<double>(i)});
        }
    });
    const auto checkKeys = [](const std::vector<SyncEnvelope>& batch, std::vector<std::string>& out) {
        for (const auto& record : batch)
            if (record.kind == "check") out.push_back(record.app + "/" + record.key + "/" + record.hash);
    };
    std::vector<std::string> inOneReading;
    store->transaction([&] {
        records().eachSyncEnvelope(1'800'000'000.0, [&](std::vector<SyncEnvelope>& batch) { checkKeys(batch, inOneReading); });
    });
    // Two ids in every ten give no record, so 2400 of the 3000 remain. The assertion stops the
    // test before the entries are indexed.
    ASSERT_EQ(inOneReading.size(), 2400u);
    // Check 1 is odd and belongs to the second keyword, one second after 22:13:20. Check 2 is even
    // and belongs to the first, one second later.
    EXPECT_TRUE(inOneReading.front().starts_with("b/b|de|y|2023-11-14T22:13:21.000Z/")) << inOneReading.front();
    EXPECT_TRUE(inOneReading[1].starts_with("a/a|us|x|2023-11-14T22:13:22.000Z/")) << inOneReading[1];
    std::vector<std::string> inParallel;
    bool renamed = false;
    records().eachSyncEnvelope(1'800'000'000.0, [&](std::vector<SyncEnvelope>& batch) {
        if (!renamed && batch.front().kind == "check") {
            // Both keywords are renamed through another connection once checks begin to arrive.
            // The remaining checks must still carry x and y, or their keys would no longer match
            // the keyword records of the same export.
            raw->run("UPDATE keywords SET term='renamed'");
            renamed = true;
        }
        checkKeys(batch, inParallel);
    });
    EXPECT_EQ(inParallel, inOneReading);
}
