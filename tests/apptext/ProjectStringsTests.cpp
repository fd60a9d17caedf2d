/*
 * Checks how an Xcode project becomes a set of app strings: AppStringsSource::open finds the
 * project, has its localizations exported through xcodebuild into a cache folder and reads the
 * XLIFF files found there. The tests prepare language packages for a fake xcrun to hand out, then
 * look at both the strings returned and the recorded runs, because the number of runs tells
 * whether a cached export was reused. An open with the same app, project, languages and sources is
 * expected to cost no new run while the cache is young. The project's lock must be free again
 * after an open that succeeds and after one that fails.
 */
#include "apptext/AppStringsSource.h"
#include "apptext/NormalizedPath.h"
#include "apptext/ProjectFinder.h"
#include "apptext/ProjectLock.h"
#include "apptext/ProjectStrings.h"
#include "apptext/XcodeProjectFixture.h"
#include "base/LumoError.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

using lumo::AppStrings;
using lumo::AppStringsSource;
using lumo::LumoError;
using lumo::ProjectStrings;
using lumo::testing::realFixture;
using lumo::testing::realFixtures;
namespace fs = std::filesystem;

namespace {

// Packages have to be registered before the open that exports them. A project opened later in a
// test takes its languages from the list given to makeProject, so a package alone doesn't make its
// language part of the project.
class ProjectStringsTest : public lumo::testing::XcodeProjectTest {
protected:
    void SetUp() override {
        XcodeProjectTest::SetUp();
        // Each unit stands for one way a target can look: no state, final, needing review, blank,
        // a text without letters, and no target at all. The counts in the tests below follow from
        // this list, so a unit added here changes them.
        addPackage("fr", xliff("fr", unit("Hello", "Hello", "Bonjour") + unit("Later", "Later", "Plus tard", "final") +
                                         unit("Check", "Check", "Vérifier", "needs-review-translation") +
                                         unit("Empty", "Empty text", " ", "translated") +
                                         unit("Count", "%lld", "%lld") + unit("Open", "Open")));
        // The ja and de packages hold one unit without a target, so these languages can be
        // exported and still not count as translated.
        addPackage("ja", xliff("ja", unit("Hello", "Hello")));
        addPackage("de", xliff("de", unit("Hello", "Hello")));
    }

    // Returns the message rather than throwing, so a test can compare it with one expected text.
    // When nothing is thrown the result is "opened", which makes a missing error show up as a
    // plain mismatch.
    std::string openError(const std::string& path, const std::vector<std::string>& languages = {}) {
        try {
            AppStringsSource::open(path, "app", languages, false);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "opened";
    }
    // Counts attempts, whether they succeeded or not: a failed export that is tried again adds
    // two.
    std::size_t exports() const {
        std::size_t count = 0;
        for (const auto& run : runs())
            count += run.starts_with("-exportLocalizations|");
        return count;
    }
    // Tells whether another holder could take the project's lock now. The file is opened without
    // O_CREAT, so a lock file that was never made gives false instead of passing as free.
    static bool lockIsFree(const std::string& project) {
        // The file name is derived from the normalized path, so the same project reached through
        // another spelling leads to the same lock.
        const std::string file = lumo::ProjectLock::folder() + "/" + lumo::ProjectLock::fileName(lumo::normalizedPath(project));
        const int descriptor = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        // A flock lock belongs to the open file description, so this second open conflicts with a
        // lock still held in the same process. LOCK_NB makes it fail at once instead of waiting,
        // and the close below gives back a lock taken here.
        const bool free = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (descriptor >= 0) ::close(descriptor);
        return free;
    }
};

} // namespace

TEST_F(ProjectStringsTest, ReadsAProjectThroughItsExport) {
    // The list mixes spaces, a line break, tabs and a quoted code, so the reader has to cope with
    // each of them.
    const std::string project = makeProject("App", "en, Base, fr,\n\t\t\"zh-Hans\"");
    const auto strings = AppStringsSource::open(project, "app", {"ja"}, false);
    ASSERT_TRUE(strings->isProjectExport());
    // The source language en and the entry Base are not asked for. The requested ja joins the
    // project's fr and zh-Hans, and the three go out in code order.
    EXPECT_EQ(runs(), std::vector<std::string>{"-exportLocalizations|-project|" + project + "|-localizationPath|" +
                                               ProjectStrings::cacheFolder("app", project) +
                                               "|-exportLanguage|fr|-exportLanguage|ja|-exportLanguage|zh-Hans"});
    EXPECT_EQ(strings->path(), project);
    EXPECT_EQ(strings->sourceLanguage(), "en");
    EXPECT_EQ(strings->languages(), std::vector<std::string>{"fr"}); // ja has no target
    std::vector<std::string> keys;
    for (const auto& entry : strings->entries())
        keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Check", "Empty", "Hello", "Later", "Open"})); // "%lld" has no letters
    // The count is that of the listed keys, so Open is included although it has no target. A
    // language without exported units has no entries at all.
    EXPECT_EQ(strings->entriesFor("fr").size(), 5u);
    EXPECT_TRUE(strings->entriesFor("it").empty());

    using T = AppStrings::Translation;
    EXPECT_EQ(strings->translation("Hello", "fr"), (T{"Bonjour", "translated"}));
    // The XLIFF state "final" is read as translated, and "needs-review-translation" below as
    // needs_review.
    EXPECT_EQ(strings->translation("Later", "fr"), (T{"Plus tard", "translated"}));
    EXPECT_EQ(strings->translation("Check", "fr"), (T{"Vérifier", "needs_review"}));
    // Count is left out of the entries because it has no letters, yet its translation can still be
    // looked up.
    EXPECT_EQ(strings->translation("Count", "fr"), (T{"%lld", "translated"}));
    EXPECT_EQ(strings->translation("Open", "fr"), std::nullopt);
    EXPECT_EQ(strings->translation("Hello", "it"), std::nullopt);
    const auto coverage = AppStrings::coverage(*strings, "fr");
    // Coverage counts the listed entries only: 3 translated and 1 to review out of 5 leave 1
    // missing, which is Open.
    EXPECT_EQ(coverage.total, 5);
    EXPECT_EQ(coverage.translated, 3); // Hello, Later and the blank target of Empty
    EXPECT_EQ(coverage.needsReview, 1);

    EXPECT_EQ(strings->lockReason("Hello", "en"), "This is the source language.");
    EXPECT_EQ(strings->lockReason("Gone", "fr"), "This text is no longer available for this language.");
    EXPECT_EQ(strings->lockReason("Hello", "fr"), std::nullopt);
    // The strings are still held at this point, so the lock covers the reading of the export and
    // not the lifetime of the result.
    EXPECT_TRUE(lockIsFree(project));
}

// A language counts as translated once a unit of its table has a target: a later unit of the same
// key replaces an earlier one. The list is in code order, where "pt" comes before "pt-BR" (although
// "pt-BR.xcloc" sorts before "pt.xcloc").
TEST_F(ProjectStringsTest, ListsTheLanguagesWithATargetInCodeOrder) {
    addPackage("pt", xliff("pt", unit("Hello", "Hello", "Olá")));
    addPackage("pt-BR", xliff("pt-BR", unit("Hello", "Hello", "Oi")));
    addPackage("it", xliff("it", unit("Hello", "Hello", "Ciao") + unit("Hello", "Hello")));
    const std::string project = makeProject("App", "en, it, pt, pt-BR");
    const auto strings = AppStringsSource::open(project, "app", {}, false);
    // The fr package has targets too, but this project doesn't list fr, so it must not appear.
    EXPECT_EQ(strings->languages(), (std::vector<std::string>{"pt", "pt-BR"}));
    EXPECT_EQ(strings->translation("Hello", "it"), std::nullopt);
}

TEST_F(ProjectStringsTest, ReusesAYoungCompleteExportOfTheSameSources) {
    const std::string project = makeProject();
    const std::string cache = ProjectStrings::cacheFolder("app", project);
    AppStringsSource::open(project, "app", {}, false);
    // The fingerprint of the sources is kept beside the export. A later open compares against it
    // to tell whether the export still fits the project.
    EXPECT_EQ(contents(cache + "/source.sha256"), lumo::ProjectFinder::sourceFingerprint(project));
    AppStringsSource::open(project, "app", {}, false);
    EXPECT_EQ(exports(), 1u);

    AppStringsSource::open(project, "app", {}, true); // refresh
    EXPECT_EQ(exports(), 2u);
    // The cached export is young and its sources match, but it was made without ja, so it can't
    // answer this request.
    AppStringsSource::open(project, "app", {"ja"}, false); // one more language
    EXPECT_EQ(exports(), 3u);
    EXPECT_TRUE(runs().back().ends_with("-exportLanguage|fr|-exportLanguage|ja"));
    // The age is taken from the modification time of the cache folder, so moving that date back by
    // 16 minutes is enough to make the export too old.
    fs::last_write_time(cache, fs::file_time_type::clock::now() - std::chrono::minutes(16));
    AppStringsSource::open(project, "app", {"ja"}, false); // too old
    EXPECT_EQ(exports(), 4u);
    // Only the content of a source file changes here. Languages and age still fit, so the fifth
    // export comes from the fingerprint alone.
    write(temp.file("App/Sources/App.swift"), "let title = \"Hi\"\n");
    AppStringsSource::open(project, "app", {"ja"}, false); // other sources
    EXPECT_EQ(exports(), 5u);
    // The export made for the new sources must have replaced the old fingerprint, otherwise this
    // open would cost a sixth run.
    AppStringsSource::open(project, "app", {"ja"}, false);
    EXPECT_EQ(exports(), 5u);
}

TEST_F(ProjectStringsTest, ExportsGermanWhenTheProjectHasNoOtherLanguage) {
    // With en as the source language and Base left out, nothing remains to export, and de is used
    // so that the project's texts can still be read.
    const std::string project = makeProject("App", "en, Base");
    const auto strings = AppStringsSource::open(project, "app", {}, false);
    EXPECT_TRUE(runs().back().ends_with("|-exportLanguage|de"));
    EXPECT_TRUE(strings->languages().empty()); // no unit of de has a target yet
    EXPECT_EQ(strings->entriesFor("de").size(), 1u);
}

TEST_F(ProjectStringsTest, KeysTheCacheByAppAndNormalizedPath) {
    const std::string project = makeProject();
    // The linked folder and the path with ".." both lead to the project's real folder, so they
    // have to share one cache folder, while another app name gets its own.
    fs::create_directory_symlink(temp.file("App"), temp.file("Link"));
    EXPECT_NE(ProjectStrings::cacheFolder("one", project), ProjectStrings::cacheFolder("two", project));
    EXPECT_EQ(ProjectStrings::cacheFolder("one", temp.file("Link/App.xcodeproj")),
              ProjectStrings::cacheFolder("one", temp.file("App/../App/App.xcodeproj")));
    EXPECT_EQ(fs::path(ProjectStrings::cacheFolder("one", project)).parent_path(), temp.file("data/Strings"));

    // Opening through the link reports the real path, and the open by that path afterwards finds
    // the same cache: one export serves both.
    const auto linked = AppStringsSource::open(temp.file("Link/App.xcodeproj"), "one", {}, false);
    EXPECT_EQ(linked->path(), project);
    AppStringsSource::open(project, "one", {}, false);
    EXPECT_EQ(exports(), 1u);
}

TEST_F(ProjectStringsTest, OpensTheProjectOfAWorkspace) {
    const std::string project = makeProject();
    // The Pods project is listed first, so simply taking the first reference would open the wrong
    // project.
    write(temp.file("App/App.xcworkspace/contents.xcworkspacedata"),
          "<Workspace><FileRef location = \"group:Pods/Pods.xcodeproj\"></FileRef>"
          "<FileRef location = \"group:App.xcodeproj\"></FileRef></Workspace>");
    EXPECT_EQ(AppStringsSource::open(temp.file("App/App.xcworkspace"), "app", {}, false)->path(), project);
    EXPECT_TRUE(runs().back().starts_with("-exportLocalizations|-project|" + project + "|"));

    write(temp.file("App/Pods.xcworkspace/contents.xcworkspacedata"),
          "<Workspace><FileRef location = \"group:Pods/Pods.xcodeproj\"></FileRef></Workspace>");
    EXPECT_EQ(openError(temp.file("App/Pods.xcworkspace")),
              "No app project found in Pods.xcworkspace. Choose the .xcodeproj instead.");
}

TEST_F(ProjectStringsTest, FailsClearlyAndReleasesTheLock) {
    const std::string project = makeProject();
    // A language code that isn't well formed is refused before xcodebuild is started, which the
    // empty run list confirms.
    EXPECT_EQ(openError(project, {"de/../../x"}),
              "Unexpected data: \"de/../../x\" isn't a language code. Use a code such as de, es-419, zh-Hans or pt-BR.");
    EXPECT_TRUE(runs().empty());

    environment("FAKE_XCRUN_FAIL_ALWAYS", "1");
    EXPECT_EQ(openError(project), "Unexpected data: xcodebuild -exportLocalizations failed: line 3\nline 4\nline 5\nline 6");
    EXPECT_TRUE(lockIsFree(project));
    // One call to open made both runs: a failing export is tried a second time before the error is
    // reported. The lock is released after that as well.
    EXPECT_EQ(exports(), 2u);

    // A runner that can't be started is a different failure from one that ends with an error. Only
    // the start of the message is compared, as the rest gives the cause.
    useRunner(temp.file("no-xcrun"));
    EXPECT_TRUE(openError(project).starts_with("xcodebuild isn't available on this machine: "));
    EXPECT_TRUE(lockIsFree(project));
}

TEST_F(ProjectStringsTest, ReadsARealExport) {
    if (!fs::exists(realFixture("BenRiceM__Ketchup-Localisation__ja.xliff")))
        GTEST_SKIP() << "no real exports in " << realFixtures();
    const std::string project = makeProject("App", "en, ja");
    // The small ja package from SetUp is replaced by a folder with the layout of a real package,
    // in which the file must be named after its language.
    fs::remove_all(temp.file("packages/ja.xcloc"));
    fs::create_directories(temp.file("packages/ja.xcloc/Localized Contents"));
    fs::copy_file(realFixture("BenRiceM__Ketchup-Localisation__ja.xliff"),
                  temp.file("packages/ja.xcloc/Localized Contents/ja.xliff"));
    const auto strings = AppStringsSource::open(project, "app", {}, false);
    EXPECT_EQ(strings->languages(), std::vector<std::string>{"ja"});
    ASSERT_FALSE(strings->entries().empty());
    const auto coverage = AppStrings::coverage(*strings, "ja");
    EXPECT_GT(coverage.needsReview, 0);
    // Translated, needing review and missing are separate groups that together make up the total,
    // so no entry is counted twice or lost.
    EXPECT_EQ(coverage.translated + coverage.needsReview + coverage.missing, coverage.total);
}

TEST_F(ProjectStringsTest, SaysWhenTheProjectIsMissing) {
    EXPECT_EQ(openError(temp.file("Gone/App.xcodeproj")),
              "No Xcode project at " + temp.file("Gone/App.xcodeproj") + ". Choose the project again (.xcodeproj).");
    // The path is checked before anything is run.
    EXPECT_TRUE(runs().empty());
}
