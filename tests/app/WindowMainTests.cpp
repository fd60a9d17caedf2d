// The real program in window mode, started from the built binary.
#include "base/SmallFile.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <vector>

namespace lumo::testing {
namespace {

struct PicturedRun {
    int status = -1;
    std::string log;
};

// The window pictured on the store in `folder`, with `environment` ("NAME=value ..." for env, or
// "-u NAME") before the owner's folders.
PicturedRun pictureWindow(const TempFolder& folder, const std::string& environment = "") {
    const std::string command = "env " + environment + " QT_QPA_PLATFORM=offscreen LUMO_UNDER_TEST=1 HOME='" +
                                folder.file("") + "' XDG_CONFIG_HOME='" + folder.file("config") +
                                "' XDG_DATA_HOME='" + folder.file("data") + "' XDG_CACHE_HOME='" +
                                folder.file("cache") + "' LUMO_DB='" + folder.file("Lumo.sqlite") +
                                "' LUMO_SNAPSHOT='" + folder.file("shot.png") + "' timeout -k 5 60 '" +
                                LUMO_BINARY + "' >'" + folder.file("window.log") + "' 2>&1";
    PicturedRun run;
    run.status = std::system(command.c_str());
    run.log = readSmallFile(folder.file("window.log")).value_or("");
    return run;
}

// A pictured window has nobody to close a dialog: on a store it can't open it says why and ends.
TEST(WindowMain, APicturedWindowOnADamagedStoreEndsWithItsSentence) {
    TempFolder folder;
    std::ofstream(folder.file("Lumo.sqlite")) << std::string(4096, 'x');
    const PicturedRun run = pictureWindow(folder);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.log;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << "124 or 137 is the timeout: the program waited on a dialog\n"
                                          << run.log;
    EXPECT_NE(run.log.find(folder.file("Lumo.sqlite")), std::string::npos) << run.log;
}

// The pages that hold the rows of `table` (but its first), found with the engine's page statistics.
std::vector<int64_t> pagesOfTable(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    const std::string sql = "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    std::vector<int64_t> pages;
    while (sqlite3_step(statement) == SQLITE_ROW)
        pages.push_back(sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return pages;
}

// A store that opens (its list of apps reads) but whose keyword checks are overwritten: the window
// read them as no checks at all, an app with two hundred keywords showing "No keywords tracked yet".
TEST(WindowMain, APicturedWindowOnAStoreDamagedInsideEndsWithItsSentence) {
    TempFolder folder;
    const std::string path = folder.file("Lumo.sqlite");
    {
        LumoStore store(path);
        TrackedApp app;
        app.id = "chess";
        app.name = "Chess Clock";
        app.countries = {"us"};
        store.saveApp(app);
        for (int index = 0; index < 200; ++index) {
            const TrackedKeyword keyword =
                store.addKeyword("chess", "us", "chess clock " + std::to_string(index), std::nullopt,
                                 std::nullopt, std::nullopt, "owner");
            for (int week = 0; week < 10; ++week) {
                KeywordCheck check;
                check.checkedAt = 1.7e9 + week * 7 * 86400.0;
                check.rank = 10 + week;
                check.popularity = 40;
                store.saveCheck(check, keyword.id);
            }
        }
    }
    const std::vector<int64_t> pages = pagesOfTable(path, "checks");
    ASSERT_GT(pages.size(), 4u);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const std::string garbage(4096, '\xa5');
        for (size_t index = 1; index < pages.size(); ++index) {
            file.seekp((pages[index] - 1) * 4096);
            file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
        }
    }
    const PicturedRun run = pictureWindow(folder, "LUMO_SNAPSHOT_APP=chess");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.log;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.log;
    EXPECT_NE(run.log.find("Lumo's database at " + path + " is damaged"), std::string::npos) << run.log;
}

// On a machine with no session bus (over ssh, in a container) the window starts none: a bus it
// started would outlive it. The toolkit looks for a bus only on a real display, so the window runs
// on one of its own.
TEST(WindowMain, StartsNoSessionBusWhereThereIsNone) {
    const std::string command = std::string("sh '") + LUMO_SOURCE_DIR +
                                "/tests/app/with-no-session-bus.sh' '" + LUMO_BINARY + "' 2>&1";
    std::string output;
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char buffer[4096];
    while (const size_t read = std::fread(buffer, 1, sizeof buffer, run))
        output.append(buffer, read);
    const int status = pclose(run);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
}

} // namespace
} // namespace lumo::testing
