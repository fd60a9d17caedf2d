#include "base/LumoError.h"
#include "fakes/TempFolder.h"
#include "store/PreparedWrite.h"
#include "store/SQLite.h"
#include "store/StoreError.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using lumo::LumoError;
using lumo::PreparedWrite;
using lumo::SQLite;

TEST(SQLite, ValueReadersFollowTheColumnKind) {
    SQLite db(":memory:");
    const auto rows = db.query("SELECT 2.9 AS a, -2.9 AS b, '42' AS c, x'00' AS d, NULL AS e, 7 AS f");
    ASSERT_EQ(rows.size(), 1u);
    const auto& row = rows.front();
    EXPECT_EQ(row.intValue("a"), 2);
    EXPECT_EQ(row.intValue("b"), -2);
    EXPECT_EQ(row.intValue("c"), std::nullopt) << "text is never turned into a number";
    EXPECT_EQ(row.textValue("c"), "42");
    EXPECT_TRUE(row["d"].isNull()) << "a BLOB reads as null";
    EXPECT_TRUE(row["e"].isNull());
    EXPECT_EQ(row.doubleValue("f"), 7.0);
    EXPECT_EQ(row.textValue("missing"), std::nullopt);
}

TEST(SQLite, RepeatedColumnNamesKeepTheLaterValue) {
    SQLite db(":memory:");
    const auto rows = db.query("SELECT 1 AS x, 2 AS x");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().size(), 1u);
    EXPECT_EQ(rows.front().intValue("x"), 2);
}

TEST(SQLite, TextKeepsEmbeddedNulsAndReadsBytesThatAreNotUTF8AsReplacementCharacters) {
    SQLite db(":memory:");
    db.exec("CREATE TABLE t(v TEXT)");
    const std::string withNul("before\0after", 12);
    const std::pair<std::string, std::string> cases[] = {
        {withNul, withNul},
        {"caf\xe9 au lait", "caf\uFFFD au lait"},
        {"\xe2\x82", "\uFFFD"},
        {"na\xc3\xafve", "na\u00efve"},
    };
    for (const auto& [stored, read] : cases) {
        db.run("DELETE FROM t");
        db.run("INSERT INTO t(v) VALUES(?)", {stored});
        EXPECT_EQ(db.query("SELECT v FROM t").front().textValue("v"), read);
    }
}

TEST(SQLite, RunGivesTheLastInsertedRowID) {
    SQLite db(":memory:");
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
    EXPECT_EQ(db.run("INSERT INTO t(v) VALUES(?)", {"a"}), 1);
    EXPECT_EQ(db.run("INSERT INTO t(v) VALUES(?)", {"b"}), 2);
    EXPECT_EQ(db.run("UPDATE t SET v='c' WHERE id=99"), 2)
        << "an update that matches nothing keeps the last id";
    EXPECT_TRUE(db.query("SELECT * FROM t WHERE id=99").empty());
}

TEST(SQLite, APreparedWriteRunsWithOnlyEachRunsValuesAndReportsAFailure) {
    SQLite db(":memory:");
    db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)");
    {
        PreparedWrite insert(db, "INSERT INTO t(id,v) VALUES(?,?)");
        insert.run({1, "a"});
        insert.run({2});
        EXPECT_THROW(insert.run({1, "again"}), LumoError);
        insert.run({3, "c"});
    }
    const auto rows = db.query("SELECT id, v FROM t ORDER BY id");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].textValue("v"), "a") << "a failed run changes nothing";
    EXPECT_EQ(rows[1].textValue("v"), std::nullopt) << "a value of the run before is not carried over";
    EXPECT_EQ(rows[2].textValue("v"), "c") << "the write still runs after a failure";
    EXPECT_THROW(PreparedWrite(db, "INSERT INTO missing VALUES(?)"), LumoError);
}

TEST(SQLite, FailuresCarryTheEngineMessage) {
    SQLite db(":memory:");
    try {
        db.query("SELEC 1");
        FAIL() << "expected a failure";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.kind(), LumoError::Kind::badData);
        EXPECT_NE(std::string(error.what()).find("Unexpected data: "), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("syntax error"), std::string::npos);
    }
}

TEST(SQLite, TransactionRollsBackAFailedBodyAndDoesNotNest) {
    SQLite db(":memory:");
    db.exec("CREATE TABLE t(v INTEGER NOT NULL)");
    EXPECT_THROW(db.transaction([&] {
        db.run("INSERT INTO t(v) VALUES(1)");
        db.run("INSERT INTO t(v) VALUES(NULL)");
    }),
                 LumoError);
    EXPECT_TRUE(db.query("SELECT v FROM t").empty());
    EXPECT_FALSE(db.inTransaction());

    bool innerRan = false;
    EXPECT_THROW(db.transaction([&] { db.transaction([&] { innerRan = true; }); }), LumoError);
    EXPECT_FALSE(innerRan);

    EXPECT_EQ(db.transaction([&] {
        db.run("INSERT INTO t(v) VALUES(5)");
        return 5;
    }),
              5);
    EXPECT_EQ(db.query("SELECT v FROM t").size(), 1u);
}

TEST(SQLite, OpeningCreatesPrivateFoldersAndFile) {
    lumo::testing::TempFolder temp;
    const std::string path = temp.file("a/b/Lumo.sqlite");
    { SQLite db(path); }
    struct stat folder {
    }, file{};
    ASSERT_EQ(stat(temp.file("a/b").c_str(), &folder), 0);
    ASSERT_EQ(stat(path.c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
}

TEST(SQLite, OpensWithWriteAheadLoggingAndForeignKeys) {
    lumo::testing::TempFolder temp;
    SQLite db(temp.file("db.sqlite"));
    EXPECT_EQ(db.query("PRAGMA journal_mode").front().textValue("journal_mode"), "wal");
    EXPECT_EQ(db.query("PRAGMA foreign_keys").front().intValue("foreign_keys"), 1);
}

// Failures a person can mend say what happened to which file and what to do, whatever the call;
// the others keep the engine's words as a data fault.
TEST(SQLite, FailuresAPersonCanMendNameTheFileAndWhatToDo) {
    lumo::testing::TempFolder temp;
    const std::string path = temp.file("Lumo.sqlite");
    // A sentence arrives as a StoreError, whatever path threw it, so the window can show it as it is.
    const auto failure = [](const std::function<void()>& call) -> std::pair<LumoError::Kind, std::string> {
        try {
            call();
        } catch (const lumo::StoreError& error) {
            return {error.kind(), "sentence: " + error.description()};
        } catch (const LumoError& error) {
            return {error.kind(), error.description()};
        }
        return {LumoError::Kind::network, "no failure"};
    };
    {
        SQLite db(path);
        db.exec("CREATE TABLE t(v TEXT); CREATE TABLE parent(id INTEGER PRIMARY KEY); "
                "CREATE TABLE child(id INTEGER REFERENCES parent(id))");
        db.exec("PRAGMA max_page_count=" +
                std::to_string(db.query("PRAGMA page_count").front().intValue("page_count").value_or(0)));
        const std::string large(100000, 'x');
        const std::string full =
            "sentence: The disk holding " + path + " is full. Free some space on it, then try again.";
        EXPECT_EQ(failure([&] { db.run("INSERT INTO t VALUES(?)", {large}); }),
                  std::pair(LumoError::Kind::badData, full));
        EXPECT_EQ(failure([&] { db.transaction([&] { db.run("INSERT INTO t VALUES(?)", {large}); }); }),
                  std::pair(LumoError::Kind::badData, full));
        EXPECT_EQ(failure([&] { PreparedWrite(db, "INSERT INTO t VALUES(?)").run({large}); }),
                  std::pair(LumoError::Kind::badData, full));

        db.exec("PRAGMA query_only=1");
        const std::string readOnly = "sentence: Lumo's database at " + path +
                                     " is read-only. Make the file and its folder writable for you, then "
                                     "try again.";
        EXPECT_EQ(failure([&] { db.run("DELETE FROM t"); }), std::pair(LumoError::Kind::badData, readOnly));
        EXPECT_EQ(failure([&] { db.exec("DELETE FROM t"); }), std::pair(LumoError::Kind::badData, readOnly));
        db.exec("PRAGMA query_only=0");
        EXPECT_EQ(failure([&] { db.run("INSERT INTO child VALUES(7)"); }),
                  std::pair(LumoError::Kind::badData,
                            std::string("Unexpected data: FOREIGN KEY constraint failed")))
            << "a data fault keeps the engine's words";
    }

    const std::string notADatabase = temp.file("notes.sqlite");
    std::ofstream(notADatabase) << std::string(4096, 'n');
    EXPECT_EQ(
        failure([&] { SQLite db(notADatabase); }),
        std::pair(LumoError::Kind::badData,
                  "sentence: Lumo's database at " + notADatabase +
                      " is damaged or isn't a Lumo database. Restore a backup of it, or move it aside so "
                      "Lumo starts a new one."));
    EXPECT_EQ(failure([&] { SQLite db(temp.file("notes.sqlite/inner.sqlite")); }),
              std::pair(LumoError::Kind::badData,
                        "sentence: Lumo can't open its database at " +
                            temp.file("notes.sqlite/inner.sqlite") +
                            ". Check that its folder exists and that you may write to it, then try again."));
    EXPECT_EQ(failure([&] { SQLite db(temp.path().string()); }),
              std::pair(LumoError::Kind::badData,
                        "sentence: Lumo can't open its database at " + temp.path().string() +
                            ": that is a folder, not a file. Name a database file (such as " +
                            temp.file("Lumo.sqlite") + "), then try again."));
}
