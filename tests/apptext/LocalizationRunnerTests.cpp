/*
 * Tests how LocalizationRunner runs xcodebuild, with a fake xcrun in its place that is steered
 * through FAKE_XCRUN_ variables. The fake's recorded runs show what was started and how often, and
 * the sleeper records the waits between attempts. Around that the tests check what a run leaves
 * behind: no logs, no living child process and catalogs as they were. The last test covers
 * catalogSnapshot on its own.
 */
#include "apptext/CatalogSnapshot.h"
#include "apptext/LocalizationRunner.h"
#include "apptext/XcodeProjectFixture.h"
#include "base/LumoError.h"
#include "fakes/ProcessEnded.h"
#include "fakes/ScopedEnvironment.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <stop_token>
#include <thread>

using lumo::LocalizationRunner;
using lumo::LumoError;
namespace fs = std::filesystem;

namespace {

class XcodebuildRuns : public lumo::testing::XcodeProjectTest {
protected:
    // The error text of the export, or "exported".
    std::string exportError(const std::string& project) {
        // Catches std::exception and not just LumoError, so that the tests can compare the full
        // text of any failure.
        try {
            LocalizationRunner::shared()->exportLocalizations(project, {"fr", "de"}, temp.file("out"));
        } catch (const std::exception& error) {
            return error.what();
        }
        return "exported";
    }
    // The folder has to exist, because is_empty throws on a missing path.
    bool logsLeft() const { return !fs::is_empty(temp.file("tmp")); }
};

using lumo::testing::processEnded;

} // namespace

TEST_F(XcodebuildRuns, PassesTheArgumentsInOrder) {
    // The file ending picks the flag: .xcworkspace gives -workspace, .xcodeproj gives -project.
    // The language flag is repeated for each code and left out when there are none.
    EXPECT_EQ(LocalizationRunner::exportArguments("/p/App.xcodeproj", {"fr", "de"}, "/out"),
              (std::vector<std::string>{"-exportLocalizations", "-project", "/p/App.xcodeproj", "-localizationPath",
                                        "/out", "-exportLanguage", "fr", "-exportLanguage", "de"}));
    EXPECT_EQ(LocalizationRunner::exportArguments("/p/App.xcworkspace", {}, "/out"),
              (std::vector<std::string>{"-exportLocalizations", "-workspace", "/p/App.xcworkspace",
                                        "-localizationPath", "/out"}));
    EXPECT_EQ(LocalizationRunner::importArguments("/p/App.xcodeproj", "/c/de.xcloc"),
              (std::vector<std::string>{"-importLocalizations", "-project", "/p/App.xcodeproj", "-localizationPath",
                                        "/c/de.xcloc"}));

    const std::string project = makeProject();
    EXPECT_EQ(exportError(project), "exported");
    EXPECT_EQ(runs(), std::vector<std::string>{"-exportLocalizations|-project|" + project + "|-localizationPath|" +
                                               temp.file("out") + "|-exportLanguage|fr|-exportLanguage|de"});
    EXPECT_FALSE(logsLeft());
    // The first attempt worked, so there was nothing to wait for.
    EXPECT_TRUE(sleeper.waits().empty());

    // A code that isn't one never reaches the tool.
    for (const std::string bad : {"../x", "de;rm", "-project", "de\n", ""})
        EXPECT_THROW(LocalizationRunner::shared()->exportLocalizations(project, {bad}, temp.file("out")), LumoError)
            << bad;
    // Still the one run from the good export above.
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(XcodebuildRuns, ReportsTheLastFourLinesAfterTheSecondFailure) {
    const std::string project = makeProject();
    environment("FAKE_XCRUN_FAIL_ALWAYS", "1");
    EXPECT_EQ(exportError(project),
              "Unexpected data: xcodebuild -exportLocalizations failed: line 3\nline 4\nline 5\nline 6");
    EXPECT_EQ(runs().size(), 2u);
    EXPECT_EQ(sleeper.waits(), std::vector<double>{2});
    // Failing is still switched on, so this is a failed run without output: the message ends after
    // its colon.
    environment("FAKE_XCRUN_QUIET", "1");
    EXPECT_EQ(exportError(project), "Unexpected data: xcodebuild -exportLocalizations failed: ");
    EXPECT_FALSE(logsLeft());
}

TEST_F(XcodebuildRuns, TriesASecondTimeAfterAFailure) {
    const std::string project = makeProject();
    environment("FAKE_XCRUN_FAIL_ONCE", temp.file("failed-once"));
    EXPECT_NO_THROW(LocalizationRunner::shared()->importLocalizations(project, temp.file("de.xcloc")));
    EXPECT_EQ(runs().size(), 2u);
    // One wait of 2 between the two attempts, the same as for an export.
    EXPECT_EQ(sleeper.waits(), std::vector<double>{2});
}

TEST_F(XcodebuildRuns, SaysWhenXcodebuildIsMissing) {
    // A tool that can't be started counts as a failed attempt, so it is tried again after a wait
    // like any other.
    useRunner(temp.file("no-xcrun"));
    const std::string error = exportError(makeProject());
    EXPECT_TRUE(error.starts_with("xcodebuild isn't available on this machine: " + temp.file("no-xcrun") +
                                  " can't be started (No such file or directory)."))
        << error;
    EXPECT_EQ(sleeper.waits(), std::vector<double>{2}); // two attempts
    EXPECT_FALSE(logsLeft());
}

TEST_F(XcodebuildRuns, PutsCatalogsBackAfterAnExportWhateverHappens) {
    const std::string project = makeProject();
    const std::string catalog = temp.file("App/Localizable.xcstrings");
    const std::string pods = temp.file("App/Pods/Kit/Kit.xcstrings");
    write(catalog, "{\"strings\" : {}}\n");
    write(pods, "{\"pods\" : 1}\n");
    // Far enough back that a rewritten file can't have the same time by chance; the restore has to
    // bring back the time as well as the contents.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(30);
    fs::last_write_time(catalog, old);
    environment("FAKE_XCRUN_TOUCH_CATALOGS", "1");

    // The passing run has to come first, because nothing in the loop switches the failure off
    // again.
    for (const bool failing : {false, true}) {
        if (failing) environment("FAKE_XCRUN_FAIL_ALWAYS", "1");
        // The result is ignored here: the state of the folders has to be the same whether the
        // export worked or not.
        exportError(project);
        EXPECT_EQ(contents(catalog), "{\"strings\" : {}}\n") << failing;
        EXPECT_EQ(fs::last_write_time(catalog), old) << failing;
        EXPECT_FALSE(fs::exists(temp.file("App/Created.xcstrings"))) << failing;
        EXPECT_EQ(contents(pods), "{\"rewritten\" : true}\n") << failing; // never read, never restored
        EXPECT_TRUE(fs::is_empty(temp.file("tmp"))) << failing;        // nor the restore's copies
    }
}

TEST_F(XcodebuildRuns, AnExportWhoseCatalogsCouldNotBePutBackNeverRuns) {
    const std::string project = makeProject();
    const std::string catalog = temp.file("App/Localizable.xcstrings");
    write(catalog, "{\"strings\" : {}}\n");
    // A plain file used as TMPDIR makes creating a folder below it fail with "Not a directory",
    // whatever rights the user running the test has.
    write(temp.file("not-a-folder"), "");
    const lumo::testing::ScopedEnvironment noFolder("TMPDIR", temp.file("not-a-folder"));
    environment("FAKE_XCRUN_TOUCH_CATALOGS", "1");
    EXPECT_EQ(exportError(project),
              "Unexpected data: Couldn't make a private folder in " + temp.file("not-a-folder") +
                  " to keep the String Catalogs in while xcodebuild runs (Not a directory), so the export didn't "
                  "start. Free some space there or set TMPDIR to a writable folder, then try again.");
    // The copies are made before the tool starts, so without them there is no run, and the catalog
    // below can't have been touched.
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(contents(catalog), "{\"strings\" : {}}\n");
}

TEST_F(XcodebuildRuns, EndsAHungRunWithItsProcessGroup) {
    // Long enough for the fake to start its child on a busy machine; the run is ended after it.
    useRunner(fakeXcrun(), 1);
    environment("FAKE_XCRUN_HANG", temp.file("child.pid"));
    try {
        // runOnce is called directly, which leaves out the second attempt and the wait before it.
        LocalizationRunner::shared()->runOnce({"-importLocalizations"});
        FAIL() << "a hung run returned";
    } catch (const LumoError& error) {
        EXPECT_TRUE(error.message().starts_with("xcodebuild -importLocalizations didn't finish within"))
            << error.message();
    }
    const std::string child = contents(temp.file("child.pid"));
    ASSERT_FALSE(child.empty());
    // The fake's child is checked and not the fake itself: ending just the process that was
    // started would leave this one running.
    EXPECT_TRUE(processEnded(std::stoi(child)));
    EXPECT_FALSE(logsLeft());
}

// A stop ends a run and its process group at once, but never cuts an import (that would leave the
// project partly imported): a hung import still ends at the timeout, and is not tried again.
TEST_F(XcodebuildRuns, AStopEndsARunAtOnceButLetsAnImportReachItsTimeout) {
    const std::string project = makeProject();
    // The timeouts tell the two endings apart. At 900 the export can only end in time through the
    // stop, while the import has to outlast the stop and end at its timeout of 1.
    const struct {
        double timeout;
        std::function<void(std::stop_token)> run;
        std::string failure;
    } cases[] = {
        {900, [](std::stop_token stop) { LocalizationRunner::shared()->runOnce({"-exportLocalizations"}, stop); },
         "xcodebuild -exportLocalizations was stopped."},
        {1,
         [&](std::stop_token stop) {
             LocalizationRunner::shared()->importLocalizations(project, temp.file("de.xcloc"), stop);
         },
         "xcodebuild -importLocalizations didn't finish within"},
    };
    environment("FAKE_XCRUN_HANG", temp.file("child.pid"));
    for (const auto& [timeout, run, failure] : cases) {
        SCOPED_TRACE(failure);
        // Clears what the previous case left: an old record would raise the count of runs, and an
        // old child.pid would name a process that has already ended. Removing a file that isn't
        // there is no error.
        fs::remove(temp.file("record.txt"));
        fs::remove(temp.file("child.pid"));
        useRunner(fakeXcrun(), timeout);
        std::stop_source stop;
        std::thread stopper = stopOnceHung(stop, temp.file("child.pid"));
        try {
            run(stop.get_token());
            // ADD_FAILURE lets the test go on to the join. FAIL would return from here, and
            // destroying a thread that hasn't been joined ends the whole program.
            ADD_FAILURE() << "a stopped run returned";
        } catch (const LumoError& error) {
            EXPECT_TRUE(error.message().starts_with(failure)) << error.message();
        }
        stopper.join();
        const std::string child = contents(temp.file("child.pid"));
        ASSERT_FALSE(child.empty());
        EXPECT_TRUE(processEnded(std::stoi(child)));
        EXPECT_EQ(runs().size(), 1u) << "no second attempt after a stop";
        EXPECT_FALSE(logsLeft());
    }
}

TEST_F(XcodebuildRuns, SnapshotsOnlyCatalogsOutsideBuildFolders) {
    write(temp.file("P/A.xcstrings"), "a");
    write(temp.file("P/.hidden/B.xcstrings"), "b");
    write(temp.file("P/.build/C.xcstrings"), "c");
    write(temp.file("P/Sub/build/D.xcstrings"), "d");
    write(temp.file("P/E.strings"), "e");
    const auto snapshot = lumo::catalogSnapshot(temp.file("P"));
    // A hidden folder is searched like any other; .build and build are skipped, the latter also
    // further down. E.strings is left out for its ending.
    EXPECT_EQ(snapshot, (lumo::CatalogSnapshot{{temp.file("P/.hidden/B.xcstrings"), "b"}, {temp.file("P/A.xcstrings"), "a"}}));
    // A missing folder gives an empty snapshot and doesn't throw.
    EXPECT_TRUE(lumo::catalogSnapshot(temp.file("missing")).empty());
}
