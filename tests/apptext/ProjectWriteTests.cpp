/*
 * Checks that translations are written into an Xcode project by importing them, one language after
 * another. A draft is opened first; writeTranslations then exports the project afresh, compares
 * the texts with the draft, puts the translations into the exported packages, runs one import per
 * language and returns the strings of a last export. Nothing is imported unless the whole set of
 * texts passes, but an import that has finished stays when a later one fails. The later tests
 * cover the two steps around an import: merging the String Catalogs it rewrites and setting
 * targets in an XLIFF document.
 */
#include "apptext/AppStringsSource.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/AppTextWriteReport.h"
#include "apptext/ProjectStrings.h"
#include "apptext/XcodeProjectFixture.h"
#include "base/LumoError.h"
#include "fakes/ProcessEnded.h"
#include "store/StringDraft.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <stop_token>
#include <thread>

using lumo::AppStrings;
using lumo::AppStringsSource;
using lumo::AppTextDraftSource;
using lumo::LumoError;
using lumo::ProjectStrings;
using lumo::XLIFF;
namespace fs = std::filesystem;

namespace {

// Gives each test a project with de and fr and a draft already opened from it. That open is the
// first run in the list, so run counts in the tests start from one.
class ProjectWrites : public lumo::testing::XcodeProjectTest {
protected:
    void SetUp() override {
        XcodeProjectTest::SetUp();
        project = makeProject("App", "en, Base, de, fr");
        for (const std::string language : {"de", "fr"})
            addPackage(language, xliff(language, unit("Hello", "Hello") + unit("Greeting %@", "Greeting %@") +
                                                     unit("Title", "Title", "Alt", "needs-review-translation")));
        // The draft has to be opened after the packages are registered. It keeps the originals as
        // they are now, and later writes are compared with them, so a test can change a package
        // afterwards to imitate a project that moved on.
        drafted = AppStringsSource::open(project, "app", {}, false);
    }

    // Gives the message of a failed write, or "written" when it went through, so that a missing
    // error shows as a mismatch.
    std::string writeError(const AppStrings::Translations& translations) {
        try {
            drafted->writeTranslations(translations);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "written";
    }
    // Lists the languages of the import runs in the order they were started, attempts that failed
    // included. The package path is the last argument of a run, so ".../de.xcloc" gives "de".
    std::vector<std::string> imported() const {
        std::vector<std::string> languages;
        for (const auto& run : runs())
            if (run.starts_with("-importLocalizations|"))
                languages.push_back(fs::path(run.substr(run.rfind('|') + 1)).stem().string());
        return languages;
    }
    // Reads a target from the package itself, which the fake import updates, and not through the
    // strings returned by a write. The result is empty both for an unknown key and for a unit
    // without a target.
    std::optional<std::string> packageTarget(const std::string& language, const std::string& key) const {
        const XLIFF document = XLIFF::read(temp.file("packages/" + language + ".xcloc/Localized Contents/" + language + ".xliff"));
        for (const auto& each : document.units)
            if (XLIFF::unitKey(each, document.primaryFile) == key) return each.target;
        return std::nullopt;
    }

    std::string project;
    // Stays as it was opened: a write returns new strings and leaves these alone.
    std::shared_ptr<const AppStrings> drafted;
};

} // namespace

TEST_F(ProjectWrites, ImportsEachLanguageAndReturnsTheProjectExportedAgain) {
    // The languages are given as fr, de but imported in code order.
    const auto written = drafted->writeTranslations({{"fr", {{"Title", "Titre"}}}, {"de", {{"Hello", "Hallo"}}}});
    EXPECT_EQ(imported(), (std::vector<std::string>{"de", "fr"}));
    const auto runList = runs();
    ASSERT_EQ(runList.size(), 5u); // the draft's export, a fresh one, two imports, a last export
    // The import takes the package from the cache folder, so the translations must have been put
    // into the exported files there before this run.
    EXPECT_EQ(runList[2], "-importLocalizations|-project|" + project + "|-localizationPath|" +
                              ProjectStrings::cacheFolder("app", project) + "/de.xcloc");
    EXPECT_EQ(written->translation("Hello", "de"), (AppStrings::Translation{"Hallo", "translated"}));
    EXPECT_EQ(written->translation("Title", "fr"), (AppStrings::Translation{"Titre", "translated"}));
    // A text that wasn't part of the write keeps its value and its state.
    EXPECT_EQ(written->translation("Title", "de"), (AppStrings::Translation{"Alt", "needs_review"}));
    // Only Hello counts as translated in de: Title still needs review and the greeting has no
    // target.
    EXPECT_EQ(AppStrings::coverage(*written, "de").translated, 1);
}

TEST_F(ProjectWrites, ChecksEveryTextBeforeImportingAny) {
    struct Case {
        AppStrings::Translations translations;
        std::string error;
    };
    // Each case holds a text that must be refused, and the message names its key. In the UTF-8
    // case a good de text comes along with the bad fr one, which shows that one bad text holds
    // back the other languages too. U+0007 and U+FFFF are valid in UTF-8 but not allowed in XML
    // 1.0, so they need a check of their own.
    const std::vector<Case> cases{
        {{{"en", {{"Hello", "Hi"}}}}, "Hello: This is the source language."},
        {{{"de", {{"Gone", "Weg"}}}}, "Gone: This text is no longer available for this language."},
        {{{"de", {{"Greeting %@", "Hallo"}}}}, "Greeting %@: placeholders differ: %@ vs "},
        {{{"de", {{"Hello", ""}}}}, "Hello: empty"},
        {{{"ja", {{"Hello", "こんにちは"}}}},
         "Hello: The original text changed. Ask your agent for a new draft."},
        {{{"de", {{"Hello", "Hallo"}}}, {"fr", {{"Hello", "x\xff"}}}},
         "Hello: The translation isn't valid UTF-8 text."},
        {{{"de", {{"Hello", "Hal\alo"}}}},
         "Hello: holds U+0007, a character Xcode's translation files can't carry: remove it"},
        {{{"de", {{"Hello", "Hallo\xEF\xBF\xBF"}}}},
         "Hello: holds U+FFFF, a character Xcode's translation files can't carry: remove it"},
    };
    // The draft was opened without ja. With this package the fresh export does hold Hello in ja,
    // but the draft has no original to compare it with, so the answer is that the original changed
    // and not that the text is gone.
    addPackage("ja", xliff("ja", unit("Hello", "Hello")));
    for (const auto& [translations, error] : cases)
        EXPECT_EQ(writeError(translations), "Unexpected data: " + error) << error;
    EXPECT_TRUE(imported().empty());

    // The key stays Hello while its source text becomes "Hello!", so the key is still found and
    // only comparing the originals reveals the change.
    addPackage("de", xliff("de", unit("Hello", "Hello!")));
    EXPECT_EQ(writeError({{"de", {{"Hello", "Hallo"}}}}),
              "Unexpected data: Hello: The original text changed. Ask your agent for a new draft.");
    EXPECT_TRUE(imported().empty());
}

TEST_F(ProjectWrites, ACarriageReturnInATranslationReadsBackAsItWasWritten) {
    // An XML parser turns a literal carriage return, alone or before a line feed, into a line
    // feed. Both forms are in this text, and they survive only when written as character
    // references.
    drafted->writeTranslations({{"de", {{"Hello", "Hallo\r\nWelt\r"}}}});
    EXPECT_EQ(packageTarget("de", "Hello"), "Hallo\r\nWelt\r");
}

TEST_F(ProjectWrites, KeepsWhatWasImportedBeforeAFailingLanguage) {
    environment("FAKE_XCRUN_FAIL_IMPORT", "fr");
    EXPECT_EQ(writeError({{"de", {{"Hello", "Hallo"}}}, {"fr", {{"Hello", "Bonjour"}}}, {"it", {}}}),
              "Unexpected data: xcodebuild -importLocalizations failed: line 3\nline 4\nline 5\nline 6");
    // A failing import is tried once more, hence fr twice. The message above comes after the
    // second attempt.
    EXPECT_EQ(imported(), (std::vector<std::string>{"de", "fr", "fr"}));
    // The finished import of de isn't taken back when fr fails.
    EXPECT_EQ(packageTarget("de", "Hello"), "Hallo");
    EXPECT_EQ(packageTarget("fr", "Hello"), std::nullopt);
}

// An import cut midway would leave the project partly imported: a stop lets the running one finish
// and starts no other language, attempt or export after it.
TEST_F(ProjectWrites, AStopLetsTheRunningImportFinishAndStartsNothingAfter) {
    const std::string held = temp.file("held.pid");
    environment("FAKE_XCRUN_HOLD", held);
    // Only imports are held. The fresh export before them must go through, or the write would
    // never reach the point this test is about.
    environment("FAKE_XCRUN_HANG_ONLY", "-importLocalizations");
    std::stop_source stop;
    // Waits until the held import has left its mark, for at most 2000 times 5 ms, or about 10
    // seconds, and then goes on regardless so the test can't hang here.
    std::thread stopper([&] {
        for (int attempt = 0; attempt < 2000 && contents(held).empty(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The stop must come before the ".go" file that releases the import. The other way round,
        // the import could end first and the stop would no longer meet a running one.
        stop.request_stop();
        write(held + ".go", "");
    });
    try {
        drafted->writeTranslations({{"de", {{"Hello", "Hallo"}}}, {"fr", {{"Hello", "Bonjour"}}}}, stop.get_token());
        // ADD_FAILURE lets the test go on to the join below. FAIL would return from here, and
        // destroying a thread that is still joinable ends the program.
        ADD_FAILURE() << "a stopped write returned";
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "xcodebuild -importLocalizations was stopped.");
    }
    // The thread uses held and stop by reference, so it has to end before they go out of scope.
    stopper.join();

    EXPECT_EQ(packageTarget("de", "Hello"), "Hallo") << "the running import finished";
    EXPECT_EQ(imported(), std::vector<std::string>{"de"});
    const auto runList = runs();
    // Calling back() on an empty vector is undefined, so the test has to end here if no run was
    // recorded.
    ASSERT_FALSE(runList.empty());
    EXPECT_TRUE(runList.back().starts_with("-importLocalizations|")) << runList.back();
}

TEST_F(ProjectWrites, BringsOnlyTheImportedLanguageIntoCatalogs) {
    const std::string catalog = temp.file("App/Localizable.xcstrings");
    write(catalog, R"({
  "sourceLanguage" : "en",
  "strings" : {
    "Hello" : {
      "localizations" : {
        "fr" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Bonjour"
          }
        }
      }
    },
    "Removed" : {
      "comment" : "Old"
    }
  },
  "version" : "1.0"
})");
    // This version differs from the project's in several ways at once: new keys, another comment,
    // another French text, no "Removed" and another version. Of all that, only what belongs to the
    // imported de may reach the project.
    write(temp.file("imported/Localizable.xcstrings"),
          R"({"sourceLanguage":"en","strings":{"Added":{"comment":"New","localizations":{"de":{"stringUnit":{"state":"translated","value":"Neu"}},"en":{"stringUnit":{"state":"new","value":"Added"}},"fr":{"stringUnit":{"state":"translated","value":"Nouveau"}}}},"Hello":{"comment":"changed","localizations":{"de":{"stringUnit":{"state":"translated","value":"Hallo"}},"fr":{"stringUnit":{"state":"translated","value":"Salut"}}}},"Zed":{"localizations":{"fr":{}}}},"version":"1.1"})");
    write(temp.file("imported/Created.xcstrings"), "not even JSON");
    environment("FAKE_XCRUN_IMPORT_CATALOGS", temp.file("imported"));

    drafted->writeTranslations({{"de", {{"Hello", "Hallo"}}}});
    // Added comes in with its comment and its de and en texts, but without fr. Hello gains de and
    // keeps its own fr and its lack of a comment. Removed stays although the import dropped it,
    // Zed stays out because it has no de, and the version remains 1.0.
    EXPECT_EQ(contents(catalog), R"({
  "sourceLanguage" : "en",
  "strings" : {
    "Added" : {
      "comment" : "New",
      "localizations" : {
        "de" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Neu"
          }
        },
        "en" : {
          "stringUnit" : {
            "state" : "new",
            "value" : "Added"
          }
        }
      }
    },
    "Hello" : {
      "localizations" : {
        "de" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Hallo"
          }
        },
        "fr" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Bonjour"
          }
        }
      }
    },
    "Removed" : {
      "comment" : "Old"
    }
  },
  "version" : "1.0"
})");
    EXPECT_EQ(contents(temp.file("App/Created.xcstrings")), "not even JSON"); // made by the import: as it is
}

TEST_F(ProjectWrites, MergesInTheCatalogsOwnLayout) {
    const std::string folder = temp.file("merge");
    const std::string compact = folder + "/Compact.xcstrings";
    const std::string same = folder + "/Same.xcstrings";
    const std::string broken = folder + "/Broken.xcstrings";
    write(compact, "{\n  \"strings\": {\n    \"A\": {\n      \"comment\": \"a\"\n    }\n  }\n}\n");
    write(same, "{\"strings\" : {}}\n");
    write(broken, "{\"strings\" : {}}\n");
    // The snapshot has to be taken before the files are overwritten below, because the merge
    // starts from these earlier contents.
    const auto before = lumo::catalogSnapshot(folder);
    // Written on one line and without the comment of A, as an import might leave it. The merge
    // must bring back both the comment and the layout.
    write(compact, R"({"strings":{"A":{"localizations":{"de":{"stringUnit":{"state":"translated","value":"A-de"}}}}}})");
    // Here "strings" is an array, so there are no entries to merge and the file stays as the
    // import left it.
    write(broken, "{\"strings\" : []}");
    const auto sameDate = fs::last_write_time(same);

    ProjectStrings::mergeImportedCatalogs("de", before, folder);
    // The layout follows the earlier file: no space before the colons, and a line break at the
    // end.
    EXPECT_EQ(contents(compact), R"({
  "strings": {
    "A": {
      "comment": "a",
      "localizations": {
        "de": {
          "stringUnit": {
            "state": "translated",
            "value": "A-de"
          }
        }
      }
    }
  }
}
)");
    // An unchanged date shows that a catalog with nothing to merge isn't written again, which
    // equal contents alone couldn't show.
    EXPECT_EQ(fs::last_write_time(same), sameDate);
    EXPECT_EQ(contents(broken), "{\"strings\" : []}");

    // With nothing before, nothing is merged.
    write(compact, "{}");
    ProjectStrings::mergeImportedCatalogs("de", {}, folder);
    EXPECT_EQ(contents(compact), "{}");
}

TEST_F(ProjectWrites, SetsExactlyOneTargetAfterTheSource) {
    // Two has a target before its source and another after a note, None lacks a source, and Fixed
    // is marked as not to be translated.
    XLIFF document = XLIFF::parse(xliff("de", R"(      <trans-unit id="Two"><target>a</target><source>Two</source><note>n</note><target>b</target></trans-unit>
      <trans-unit id="None"><target>keep</target></trans-unit>
      <trans-unit id="Fixed" translate="no"><source>Fixed</source></trans-unit>
)"),
                                  "doc");
    // The existing targets are reduced to one, placed directly after the source. A second target
    // or one in front of the source would not fit the order XLIFF asks for.
    ProjectStrings::applyTranslations({{"Two", "Zwei"}}, document);
    const pugi::xml_node body = document.doc->child("xliff").child("file").child("body");
    const pugi::xml_node two = body.find_child_by_attribute("trans-unit", "id", "Two");
    EXPECT_STREQ(two.first_child().name(), "source");
    EXPECT_STREQ(two.first_child().next_sibling().name(), "target");
    EXPECT_STREQ(two.first_child().next_sibling().attribute("state").value(), "translated");
    EXPECT_EQ(std::distance(two.children("target").begin(), two.children("target").end()), 1);
    // The parsed units are updated along with the XML tree, so a reader of either sees the new
    // text.
    EXPECT_EQ(document.units[0].target, "Zwei");
    EXPECT_EQ(document.units[0].state, "translated");

    // A unit without a source element is left as it is.
    ProjectStrings::applyTranslations({{"None", "Keiner"}}, document);
    EXPECT_STREQ(body.find_child_by_attribute("trans-unit", "id", "None").child_value("target"), "keep");
    try {
        // Unlike a unit without a source, which is passed over in silence, a unit with
        // translate="no" makes the call fail.
        ProjectStrings::applyTranslations({{"Fixed", "Fest"}}, document);
        FAIL();
    } catch (const LumoError& error) {
        EXPECT_EQ(error.message(), "Fixed: No translatable form for this language.");
    }
}
