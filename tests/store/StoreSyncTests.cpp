#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "base/LumoError.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"
#include "store/SQLite.h"

using lumo::LumoError;
using lumo::LumoStore;
using lumo::SQLite;
using lumo::testing::ManualClock;
using lumo::testing::TempFolder;

namespace {

constexpr double openedAt = 1'740'000'000.7;
const char* const syncedTables[] = {"proposals",     "price_changes", "purchase_drafts",
                                    "string_drafts", "reviews",       "agent_activity"};

class StoreSync : public ::testing::Test {
protected:
    StoreSync() { clock.set(openedAt); }

    std::unique_ptr<LumoStore> open() { return std::make_unique<LumoStore>(path, clock); }

    void insertApp(SQLite& db, const std::string& id) {
        db.run("INSERT INTO apps(id,name,countries,added_at) VALUES(?,?,'[\"us\"]',0)", {id, "App " + id});
    }

    // The database as an earlier version of the program left it: no sync table, identifier, trigger
    // or schema mark.
    void unmigrate() {
        SQLite db(path);
        db.exec("PRAGMA user_version=0");
        db.exec("DROP TABLE sync_state");
        for (const char* table : syncedTables) {
            db.exec(std::string("DROP TRIGGER ") + table + "_sync_id");
            db.exec(std::string("DROP INDEX ") + table + "_sync_id");
            db.exec(std::string("UPDATE ") + table + " SET sync_id = NULL");
        }
    }

    std::vector<std::filesystem::path> backups() const {
        std::vector<std::filesystem::path> found;
        if (std::filesystem::exists(temp.path() / "Backups"))
            for (const auto& entry : std::filesystem::directory_iterator(temp.path() / "Backups"))
                found.push_back(entry.path());
        return found;
    }

    static std::string localStamp(double at) {
        const auto seconds = static_cast<std::time_t>(at);
        std::tm local{};
        localtime_r(&seconds, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
        return text;
    }

    static std::vector<std::string> schemaOf(SQLite& db) {
        std::vector<std::string> entries;
        for (const auto& row : db.query("SELECT type, name, sql FROM sqlite_master ORDER BY name"))
            entries.push_back(row.textValue("type").value_or("") + " " + row.textValue("name").value_or("") + " " +
                              row.textValue("sql").value_or(""));
        return entries;
    }

    static std::vector<std::string> syncIDs(SQLite& db, const std::string& table) {
        std::vector<std::string> ids;
        for (const auto& row : db.query("SELECT sync_id FROM " + table + " ORDER BY rowid"))
            ids.push_back(row.textValue("sync_id").value_or("(none)"));
        return ids;
    }

    static mode_t modeOf(const std::filesystem::path& file) {
        struct stat info {};
        return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    TempFolder temp;
    ManualClock clock;
    std::string path = temp.file("Tracker.sqlite");
};

bool isVersion4UUID(const std::string& id) {
    static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(id, form);
}

} // namespace

TEST_F(StoreSync, NewAndInMemoryDatabasesAreMigratedWithoutABackup) {
    open();
    EXPECT_TRUE(backups().empty()) << "no apps, nothing worth keeping";
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "Backups"));
    SQLite db(path);
    EXPECT_FALSE(db.query("SELECT 1 FROM sqlite_master WHERE name='sync_state'").empty());

    LumoStore memory(":memory:", clock);
    EXPECT_EQ(memory.tableCounts().count("sync_state"), 1u);
}

TEST_F(StoreSync, TheFirstMigrationOfADatabaseWithAppsKeepsOneDatedCopy) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
    }
    unmigrate();
    open();
    const auto made = backups();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front().filename(), localStamp(openedAt) + "-before-sync-migration");
    SQLite copy((made.front() / "Lumo.sqlite").string());
    EXPECT_EQ(copy.query("SELECT id FROM apps").size(), 1u);
    EXPECT_TRUE(copy.query("SELECT 1 FROM sqlite_master WHERE name='sync_state'").empty())
        << "the copy is the database as it was";

    clock.set(openedAt + 60);
    open();
    EXPECT_EQ(backups().size(), 1u) << "a migrated database is never copied again";
}

TEST_F(StoreSync, TheBackupIsAsPrivateAsTheDatabaseWhateverTheUmask) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
    }
    unmigrate();
    const mode_t previous = ::umask(0);
    open();
    ::umask(previous);
    const auto made = backups();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(modeOf(temp.path() / "Backups"), 0700u);
    EXPECT_EQ(modeOf(made.front()), 0700u);
    EXPECT_EQ(modeOf(made.front() / "Lumo.sqlite"), 0600u);
}

TEST_F(StoreSync, ServersOpeningAnOldDatabaseTogetherWaitForOneBackup) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
    }
    unmigrate();
    ::testing::internal::CaptureStderr();
    {
        std::vector<std::jthread> servers;
        for (int i = 0; i < 4; ++i)
            servers.emplace_back([this] { open(); });
    }
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "") << "no server skips the migration";
    EXPECT_EQ(backups().size(), 1u);
    SQLite db(path);
    EXPECT_FALSE(db.query("SELECT 1 FROM sqlite_master WHERE name='sync_state'").empty());
}

TEST_F(StoreSync, EveryRowGetsItsOwnIdentifierOnceAndKeepsIt) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
        for (int i = 0; i < 3; ++i)
            db.run("INSERT INTO price_changes(app_id,purchase_id,territory,currency,after,changed_at) "
                   "VALUES('a','p',?,'USD',1,0)",
                   {"T" + std::to_string(i)});
    }
    unmigrate();
    open();
    SQLite db(path);
    const auto migrated = syncIDs(db, "price_changes");
    EXPECT_EQ(std::set<std::string>(migrated.begin(), migrated.end()).size(), 3u);
    for (const auto& id : migrated)
        EXPECT_TRUE(isVersion4UUID(id)) << id;

    // Inserted without one: a fresh identifier; with one: kept; the same one twice: refused.
    db.run("INSERT INTO agent_activity(at,agent,tool,app_id,summary,ok,step) VALUES(0,'x','t','a','s',1,'')");
    EXPECT_TRUE(isVersion4UUID(syncIDs(db, "agent_activity").back()));
    const std::string given = "0b7e5d1c-1a2b-4c3d-8e4f-001122334455";
    db.run("INSERT INTO agent_activity(at,agent,tool,summary,ok,step,sync_id) VALUES(0,'x','t','s',1,'',?)", {given});
    EXPECT_EQ(syncIDs(db, "agent_activity").back(), given);
    EXPECT_THROW(
        db.run("INSERT INTO agent_activity(at,agent,tool,summary,ok,step,sync_id) VALUES(0,'x','t','s',1,'',?)",
               {given}),
        LumoError);

    const auto schema = schemaOf(db);
    open();
    EXPECT_EQ(syncIDs(db, "price_changes"), migrated) << "identifiers never change";
    EXPECT_EQ(schemaOf(db), schema)
        << "a second migration adds nothing";
}

TEST_F(StoreSync, AFailingBackupSkipsTheMigrationWithOneLine) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
    }
    unmigrate();
    std::FILE* blocker = std::fopen((temp.path() / "Backups").c_str(), "w"); // a file where the folder goes
    std::fclose(blocker);

    ::testing::internal::CaptureStderr();
    const auto store = open();
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(output.starts_with("Lumo: sync migration skipped: ")) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    EXPECT_EQ(store->tableCounts().count("sync_state"), 0u) << "the store opens without migrating";
    EXPECT_EQ(store->tableCounts().at("apps"), 1);
    SQLite db(path);
    EXPECT_EQ(db.query("PRAGMA user_version").front().intValue("user_version"), 0)
        << "unmarked, so the next open migrates";
}

TEST_F(StoreSync, AMigrationWaitsForTheBackupsFolderOnlySoLongAndNamesItsHolder) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
    }
    unmigrate();
    std::filesystem::create_directory(temp.path() / "Backups");
    const int holder = ::open((temp.path() / "Backups").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    SQLite db(path);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(LumoStore::prepareForSync(db, path, openedAt, false, std::chrono::milliseconds(0)));
    const std::string output = ::testing::internal::GetCapturedStderr();
    ::close(holder);
    EXPECT_TRUE(output.starts_with("Lumo: sync migration skipped: ")) << output;
    EXPECT_NE(output.find("locked by process " + std::to_string(::getpid()) + " ("), std::string::npos)
        << output;
    EXPECT_TRUE(db.query("SELECT 1 FROM sqlite_master WHERE name='sync_state'").empty());
    EXPECT_TRUE(backups().empty());

    EXPECT_TRUE(LumoStore::prepareForSync(db, path, openedAt, false))
        << "once let go, the next open migrates";
    EXPECT_EQ(backups().size(), 1u);
}

TEST_F(StoreSync, ListingSnapshotsAreObservedAtTheOpenAndABrokenOneIsPassedOver) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
        insertApp(db, "b");
        db.run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES('a','listingSnapshot',?,0)",
               {R"([{"locale":"fr-FR","name":"Budget"},{"locale":"de-DE","name":"Haushalt","keywords":"geld"}])"});
        db.run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES('b','listingSnapshot','not json',0)");
        db.exec("DELETE FROM listing_history");
    }
    unmigrate();
    const auto store = open();
    EXPECT_EQ(store->tableCounts().count("sync_state"), 1u) << "the broken snapshot does not hold the migration up";
    const std::vector<LumoStore::ListingObservation> expected = {
        {"de-DE", openedAt, "Haushalt", std::nullopt, "geld"},
        {"fr-FR", openedAt, "Budget", std::nullopt, std::nullopt},
    };
    EXPECT_EQ(store->listingHistory("a"), expected) << "one instant: locales in byte order";
    EXPECT_TRUE(store->listingHistory("b").empty());

    store->deleteApp("a");
    EXPECT_TRUE(store->listingHistory("a").empty()) << "observations go with their app";
}

TEST_F(StoreSync, AnOpenOfAnUpToDateDatabaseStillRunsTheDataSteps) {
    open();
    {
        SQLite db(path);
        insertApp(db, "a");
        db.run("INSERT INTO app_settings(app_id,key,value,updated_at) VALUES('a','listingSnapshot',?,0)",
               {R"([{"locale":"fr-FR","name":"Budget"}])"});
        db.exec("DELETE FROM listing_history");
        db.run("INSERT INTO price_changes(app_id,purchase_id,territory,currency,after,changed_at) "
               "VALUES('a','p','T','USD',1,0)");
        db.exec("UPDATE price_changes SET sync_id = NULL");
    }
    const auto store = open();
    const std::vector<LumoStore::ListingObservation> expected = {
        {"fr-FR", openedAt, "Budget", std::nullopt, std::nullopt}};
    EXPECT_EQ(store->listingHistory("a"), expected);
    SQLite db(path);
    EXPECT_TRUE(isVersion4UUID(syncIDs(db, "price_changes").front()));
}

TEST_F(StoreSync, TableCountsNameEveryStoreTableAndNoInternalOne) {
    const auto store = open();
    {
        SQLite db(path);
        insertApp(db, "a");
    }
    {
        SQLite db(path);
        db.exec("CREATE TABLE \"odd\"\"name\"(x); INSERT INTO \"odd\"\"name\" VALUES(1),(2)");
    }
    const auto counts = store->tableCounts();
    EXPECT_EQ(counts.at("apps"), 1);
    EXPECT_EQ(counts.at("keywords"), 0);
    EXPECT_EQ(counts.at("listing_history"), 0);
    EXPECT_EQ(counts.at("odd\"name"), 2) << "a table of any name is counted, its name kept out of the SQL";
    SQLite db(path);
    for (const auto& table : db.query("SELECT name FROM sqlite_master WHERE type='table'")) {
        const std::string name = table.textValue("name").value_or("");
        EXPECT_EQ(counts.contains(name), !name.starts_with("sqlite_")) << name;
    }
}

TEST(SQLiteBackup, CopiesTheWholeDatabaseAndNeverOverwrites) {
    TempFolder temp;
    SQLite db(":memory:");
    db.exec("CREATE TABLE t(x); INSERT INTO t VALUES(1),(2)");
    const std::string target = temp.file("deep/er/copy.sqlite");
    const mode_t previous = ::umask(0);
    db.backup(target);
    ::umask(previous);
    struct stat file {}, folder{};
    ASSERT_EQ(::stat(target.c_str(), &file), 0);
    ASSERT_EQ(::stat(temp.file("deep").c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    SQLite copy(target);
    EXPECT_EQ(copy.query("SELECT x FROM t").size(), 2u);
    try {
        db.backup(target);
        FAIL() << "an existing file must not be overwritten";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "Backup file already exists: " + target);
    }
}
