// The app-text tools through the server's dispatch: choosing the source, coverage, paging, taking
// translations in, and sizing the work, against small catalogs and projects made by each test.
#include "apptext/AppStringsSource.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/NormalizedPath.h"
#include "apptext/ProjectStrings.h"
#include "apptext/XcodeProjectFixture.h"
#include "base/Text.h"
#include "fakes/ProcessEnded.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolCall.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/LumoStore.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <stop_token>
#include <thread>
#include <unicode/locid.h>

namespace lumo {
namespace {

using nlohmann::json;
using testing::ToolAnswer;
namespace fs = std::filesystem;

// Five strings: one with plural forms, one translated into German, one waiting for review in German,
// two new ones.
constexpr const char* toolCatalog = R"({
  "sourceLanguage" : "en",
  "strings" : {
    "%lld photos" : {
      "localizations" : {
        "en" : {
          "variations" : {
            "plural" : {
              "one" : { "stringUnit" : { "state" : "new", "value" : "%lld photo" } },
              "other" : { "stringUnit" : { "state" : "new", "value" : "%lld photos" } }
            }
          }
        }
      }
    },
    "Budget Buddy saves %@" : {
      "comment" : "Banner",
      "localizations" : {
        "de" : { "stringUnit" : { "state" : "translated", "value" : "Budget Buddy spart %@" } }
      }
    },
    "Delete" : {
      "localizations" : {
        "de" : { "stringUnit" : { "state" : "needs_review", "value" : "Löschen" } }
      }
    },
    "Done" : {

    },
    "Save" : {

    }
  },
  "version" : "1.0"
}
)";

// Expected whenever no Swift source was scanned: with a plain catalog, and with a project whose
// every Swift file was skipped.
constexpr const char* sourceHintUnavailable =
    "Source hint unavailable. Choose the Xcode project to check plain text in Swift files.";

// Runs the tools through a real server object on a temporary store, with the Xcode project helpers
// of its base class. Tests seed drafts and reviews straight into the store, so each tool can be
// checked without depending on another.
class AppTextToolsTest : public testing::XcodeProjectTest {
protected:
    // The base class sets up first. The catalog is written but not chosen, so a test that needs it
    // must call useCatalog(); several tests use the unchosen state to check the first error. The
    // path is normalized because tool answers print and store it in that form.
    void SetUp() override {
        XcodeProjectTest::SetUp();
        TrackedApp app;
        app.id = "app";
        app.name = "Budget Buddy";
        store.saveApp(app);
        catalog = normalizedPath(temp.file("App/Localizable.xcstrings"));
        write(catalog, toolCatalog);
    }

    // Fills in the app's id only when the test gave none, so a test can still pass an unknown one.
    ToolAnswer call(const std::string& tool, json arguments, std::stop_token stop = {}) {
        if (!arguments.contains("app_id")) arguments["app_id"] = "app";
        return testing::callTool(server, tool, arguments, std::move(stop));
    }
    ToolAnswer error(const std::string& text) { return {text, true}; }

    // Writes the setting directly, so none of set_string_catalog's checks run.
    void useCatalog() { store.setAppSetting("app", "stringCatalog", catalog, 1); }

    // Saves the draft without submit_strings, which means no source snapshot is stored beside it.
    // The author matters: a verdict by the same name doesn't count as a review.
    void saveDraft(const std::string& language, const std::string& key, const std::string& value,
                   const std::string& author = "claude") {
        store.saveStringDrafts("app", language, {{language, key, value, "meaning", author}});
    }
    // The time defaults to 10 for every review. To test that a later verdict replaces an earlier
    // one, pass a larger value.
    void review(const std::string& language, const std::string& key, const std::string& reviewer,
                const std::string& verdict, std::optional<std::string> note = std::nullopt, double at = 10) {
        store.saveReview({"app", Review::stringSubject(language, key), reviewer, verdict, std::nullopt, note, at});
    }

    // The JSON array after an answer's first line.
    static json rows(const ToolAnswer& answer) { return json::parse(answer.text.substr(answer.text.find('\n') + 1)); }
    // If the answer has no line break, find gives npos and the whole text is returned.
    static std::string firstLine(const ToolAnswer& answer) { return answer.text.substr(0, answer.text.find('\n')); }

    // Joins key and value as "Done=Fertig" in the order the store returns them, so one comparison
    // checks the set, the texts and the order.
    std::vector<std::string> draftKeys(const std::string& language) {
        std::vector<std::string> keys;
        for (const auto& draft : store.stringDrafts("app", language))
            keys.push_back(draft.key + "=" + draft.value);
        return keys;
    }

    // Members are built in the order they are declared, and the store and the server are both
    // given the clock, so it has to stay first and the store before the server.
    testing::ManualClock clock{1'700'000'000};
    LumoStore store{temp.file("Lumo.sqlite"), clock};
    // No clients and an empty environment, so the tools have only the store and the files of the
    // test to work with.
    MCPServer server{store, MCPServer::Clients{}, ServerEnvironment::fixed({}), clock};
    std::string catalog;
};

TEST_F(AppTextToolsTest, SetStringCatalogStoresTheCanonicalPathOfWhatItOpened) {
    // Points ~ at the temporary folder, so the home path and the "./" in it must both be resolved
    // before the answer can name the same catalog.
    environment("HOME", temp.path().string());
    EXPECT_EQ(call("set_string_catalog", {{"path", "~/App/./Localizable.xcstrings"}}),
              (ToolAnswer{"Using " + catalog + ": 5 strings, source language en.", false}));
    EXPECT_EQ(store.appSetting("app", "stringCatalog"), catalog);
    call("set_string_catalog", {{"path", catalog}});
    EXPECT_EQ(store.appSettingUpdatedAt("app", "stringCatalog"), 1'700'000'000) << "an unchanged value keeps its time";

    // From here the source is a project whose strings come from the prepared French export. A
    // workspace is given, but its only project reference is what gets opened and stored.
    const std::string project = makeProject();
    addPackage("fr", xliff("fr", unit("Hello", "Hello", "Bonjour")));
    write(temp.file("App/App.xcworkspace/contents.xcworkspacedata"),
          "<Workspace><FileRef location = \"group:App.xcodeproj\"></FileRef></Workspace>");
    EXPECT_EQ(call("set_string_catalog", {{"path", temp.file("App/App.xcworkspace")}}),
              (ToolAnswer{"Using " + project +
                              ": 1 strings, source language en (read from the Xcode project, Info.plist text "
                              "included).",
                          false}));
    EXPECT_EQ(store.appSetting("app", "stringCatalog"), project);
}

// Refused paths leave the stored one alone and never show what a file holds.
TEST_F(AppTextToolsTest, SetStringCatalogRefusesWhatIsNoSourceOfAppText) {
    // Chooses a valid source first, so the last check can tell that none of the refusals replaced
    // it.
    useCatalog();
    write(temp.file("secret.json"), "password hunter2");
    write(temp.file("Other/Localizable.xcstrings"), toolCatalog);
    // Two links that both leave their folder but fail differently. Linked leads to a real catalog
    // and is refused for leaving the folder; Secret leads to a .json file and is refused as no
    // source at all, although the link itself ends in .xcstrings.
    fs::create_symlink(temp.file("Other/Localizable.xcstrings"), temp.file("App/Linked.xcstrings"));
    fs::create_symlink(temp.file("secret.json"), temp.file("App/Secret.xcstrings"));
    // Valid JSON, but an array at the top level, so it parses and still isn't a catalog.
    // Broken.xcstrings doesn't parse at all.
    write(temp.file("App/List.xcstrings"), "[1, 2]");
    write(temp.file("App/Broken.xcstrings"), "{ \"password\" : hunter2 }");
    write(temp.file("App/Pods.xcworkspace/contents.xcworkspacedata"),
          "<Workspace><FileRef location = \"group:Pods/Pods.xcodeproj\"></FileRef></Workspace>");

    // A folder with a catalog's extension gets the same answer as a missing file.
    fs::create_directories(temp.file("App/Folder.xcstrings"));
    const std::string nextStep =
        "Pass the full path of the app's .xcodeproj, .xcworkspace or .xcstrings, starting with / or ~.";
    const std::string notASource =
        " isn't an Xcode project, workspace or String Catalog. Give the path of the .xcodeproj, .xcworkspace or "
        ".xcstrings.";
    // The order of the first rows goes from the app to the path: unknown app, no path, blank path,
    // wrong type. After them come paths that are well formed but lead to nothing usable.
    const std::vector<std::pair<json, ToolAnswer>> cases = {
        {{{"app_id", "nope"}}, error(lumo::testing::unknownApp("nope"))},
        {json::object(), error("Unexpected data: Missing path")},
        {{{"path", " \t"}}, error("Unexpected data: path is empty. Pass the absolute path of the String Catalog or Xcode project.")},
        {{{"path", 7}}, error("Unexpected data: path must be a string, not 7.")},
        {{{"path", temp.file("App/Missing.xcstrings")}},
         error("No String Catalog at " + temp.file("App/Missing.xcstrings") + ". " + nextStep)},
        {{{"path", temp.file("App/Folder.xcstrings")}},
         error("No String Catalog at " + temp.file("App/Folder.xcstrings") + ". " + nextStep)},
        {{{"path", temp.file("App/Gone.xcodeproj")}},
         error("No Xcode project at " + temp.file("App/Gone.xcodeproj") + ". " + nextStep)},

        {{{"path", temp.file("secret.json")}},
         error("Unexpected data: " + temp.file("secret.json") + notASource)},
        {{{"path", temp.file("App/Secret.xcstrings")}},
         error("Unexpected data: " + temp.file("App/Secret.xcstrings") + notASource)},
        {{{"path", temp.file("App/Linked.xcstrings")}},
         error("Unexpected data: " + temp.file("App/Linked.xcstrings") +
               " leads through a symbolic link out of its folder. Give the path of the project or catalog "
               "itself.")},
        {{{"path", temp.file("App/List.xcstrings")}},
         error("Unexpected data: " + temp.file("App/List.xcstrings") + " isn't a String Catalog")},
        {{{"path", temp.file("App/Pods.xcworkspace")}},
         error("No app project found in Pods.xcworkspace. Choose the .xcodeproj instead.")},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(call("set_string_catalog", arguments), expected) << arguments.dump();

    // A parser's own message may quote the text it stumbled on. The exact wording is left open
    // here; what counts is that the file's content doesn't appear in it.
    const auto broken = call("set_string_catalog", {{"path", temp.file("App/Broken.xcstrings")}});
    EXPECT_TRUE(broken.isError);
    EXPECT_EQ(broken.text.find("hunter2"), std::string::npos) << broken.text;
    EXPECT_EQ(store.appSetting("app", "stringCatalog"), catalog);
}

// The server's working folder is nothing the owner chose (for the window's agent, a folder deleted
// after the pass), so a relative path is refused even where it would lead to a catalog.
TEST_F(AppTextToolsTest, SetStringCatalogRefusesARelativePath) {
    useCatalog();
    write(temp.file("Here/Localizable.xcstrings"), toolCatalog);
    // The working folder belongs to the whole process. It is changed only around the two calls and
    // put back before the checks, so later tests aren't affected.
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    const auto relative = call("set_string_catalog", {{"path", "Here/Localizable.xcstrings"}});
    const auto dotted = call("set_string_catalog", {{"path", "./Here/Localizable.xcstrings"}});
    fs::current_path(before);
    const std::string nextStep =
        "Pass the full path of the app's .xcodeproj, .xcworkspace or .xcstrings, starting with / or ~.";
    EXPECT_EQ(relative,
              error("Unexpected data: path \"Here/Localizable.xcstrings\" is a relative path. " + nextStep));
    EXPECT_EQ(dotted, error("Unexpected data: path \"./Here/Localizable.xcstrings\" is a relative path. " +
                            nextStep));
    EXPECT_EQ(store.appSetting("app", "stringCatalog"), catalog);
}

TEST_F(AppTextToolsTest, AppTextStatusCountsCoverageAndDraftsPerTargetLanguage) {
    EXPECT_EQ(call("app_text_status", json::object()),
              error("No Xcode project or String Catalog set for Budget Buddy. Ask the owner to choose it in the App "
                    "text step, or call set_string_catalog with the .xcodeproj path."));
    EXPECT_EQ(call("app_text_status", {{"app_id", "nope"}}), error(lumo::testing::unknownApp("nope")));
    useCatalog();
    // Both answers below end with this text. The source hint is unavailable because a catalog
    // alone gives no Swift files to scan.
    const std::string tail = "\nCoverage counts extracted text only; it does not measure every word on screen.\n" +
                             std::string(sourceHintUnavailable);
    // The plural string is left out of the coverage, so the total is 4 of 5. In German one is
    // translated, Done and Save are missing and Delete needs review: 1 + 2 + 1 = 4.
    EXPECT_EQ(call("app_text_status", json::object()),
              (ToolAnswer{catalog +
                              " (source en, 5 extracted strings, 1 with plural/device forms left to Xcode)\n"
                              "de: 1/4 translated, 2 missing, 1 need review, 0 drafts waiting (0 passed review)" +
                              tail,
                          false}));

    // Of the two German drafts only Done passes, because codex is not its writer. The Portuguese
    // draft has one ok and one flag from different reviewers, and the flag keeps it from passing.
    saveDraft("de", "Done", "Fertig");
    review("de", "Done", "codex", "ok");
    saveDraft("de", "Save", "Sichern");
    review("de", "Save", "claude", "ok"); // the writer's own verdict doesn't count
    saveDraft("pt-BR", "Save", "Salvar");
    review("pt-BR", "Save", "codex", "ok");
    review("pt-BR", "Save", "gemini", "flag");
    // Portuguese isn't in the catalog; its draft alone brings it into the list. All 4 strings
    // still count as missing, since a draft changes no coverage.
    EXPECT_EQ(call("app_text_status", json::object()),
              (ToolAnswer{catalog +
                              " (source en, 5 extracted strings, 1 with plural/device forms left to Xcode)\n"
                              "de: 1/4 translated, 2 missing, 1 need review, 2 drafts waiting (1 passed review)\n"
                              "pt-BR: 0/4 translated, 4 missing, 0 need review, 1 drafts waiting (0 passed review)\n"
                              "Drafts still count as missing until the owner writes them into the app. Only drafts "
                              "another agent passed are written; flagged ones wait for a fixed draft (get_strings "
                              "flagged=true)." +
                              tail,
                          false}));
}

TEST_F(AppTextToolsTest, AppTextStatusOfAProjectListsTheSourceHints) {
    const std::string project = makeProject();
    // Text(verbatim:) shows its string without looking up a translation, so it never reaches an
    // export. That is why it can appear only as a source hint and isn't among the 1 extracted
    // strings.
    write(temp.file("App/Sources/Home.swift"), "Text(verbatim: \"Welcome back\")\n");
    addPackage("fr", xliff("fr", unit("Hello", "Hello", "Bonjour")));
    store.setAppSetting("app", "stringCatalog", project, 1);
    EXPECT_EQ(call("app_text_status", json::object()),
              (ToolAnswer{project +
                              " (source en, 1 extracted strings)\n"
                              "fr: 1/1 translated, 0 missing, 0 need review, 0 drafts waiting (0 passed review)\n"
                              "Coverage counts extracted text only; it does not measure every word on screen.\n"
                              "1 texts may not be translatable yet. Source hint only; this can miss text and can "
                              "include text that is never shown.\n"
                              "Sources/Home.swift:1: Welcome back\n"
                              "Keys like \"App/InfoPlist: NSCameraUsageDescription\" are Info.plist text (permission "
                              "prompts): keep them short and plain. Each language has its own plural forms "
                              "(\u2026|==|plural.one).",
                          false}));
}

TEST_F(AppTextToolsTest, GetStringsPagesStablyThroughWhatIsLeft) {
    useCatalog();
    // Three strings are left in German: Delete needs review, Done has a plain draft and Save has a
    // flagged one. The plural string and the translated banner must not show up.
    saveDraft("de", "Done", "Fertig");
    saveDraft("de", "Save", "Sichern");
    review("de", "Save", "codex", "flag", "Too formal");

    // de-DE is answered as de, the code the catalog holds. With limit 2 the page is Delete and
    // Done, and the next offset of 2 points at Save.
    const auto first = call("get_strings", {{"language", "de-DE"}, {"limit", 2}});
    EXPECT_EQ(firstLine(first),
              "3 missing or needing review in de (including waiting drafts). Returned 2; next offset 2. Skip "
              "draft_waiting rows unless they carry a reviewer's flag. 1 flagged (flagged=true lists them). Finish "
              "paging before owner writes; restart after source changes.");
    EXPECT_EQ(rows(first), json::parse(R"([{"key":"Delete","source":"Delete","draft_waiting":false},
                                          {"key":"Done","source":"Done","draft_waiting":true}])"));
    // Only a flagged draft comes with its text and the reviewer's note. Done on the first page has
    // a draft as well, but its row says only that it is waiting.
    const json flaggedSave =
        json::parse(R"([{"key":"Save","source":"Save","draft_waiting":true,"draft":"Sichern","flag":"codex: Too formal"}])");
    EXPECT_EQ(rows(call("get_strings", {{"language", "de"}, {"offset", 2}})), flaggedSave);

    // The flagged list isn't paged by the offset: 9 would lie far past its single row, yet the row
    // is returned.
    const auto flagged = call("get_strings", {{"language", "de"}, {"flagged", true}, {"offset", 9}});
    EXPECT_EQ(firstLine(flagged), "1 waiting drafts in de flagged by a reviewer. Returned 1. Resubmit each fixed with "
                                  "submit_strings; the fixed draft goes back to review.");
    EXPECT_EQ(rows(flagged), flaggedSave);

    // An offset past the end is no error. It gives an empty array and repeats the offset, while
    // the total of 3 stays the same.
    const auto beyond = call("get_strings", {{"language", "de"}, {"offset", 7}, {"limit", 0}});
    EXPECT_TRUE(firstLine(beyond).starts_with("3 missing or needing review in de (including waiting drafts). Returned "
                                              "0; next offset 7."));
    EXPECT_EQ(rows(beyond), json::array());
    // A negative limit is raised to one row, so the call still makes progress.
    EXPECT_EQ(rows(call("get_strings", {{"language", "de"}, {"limit", -4}})).size(), 1u);

    review("de", "Save", "gemini", "ok", std::nullopt, 20); // the latest verdict decides
    EXPECT_EQ(rows(call("get_strings", {{"language", "de"}, {"offset", 2}})),
              json::parse(R"([{"key":"Save","source":"Save","draft_waiting":true}])"));

    // Japanese is in neither the catalog nor the drafts, so all strings except the plural one are
    // missing: 5 - 1 = 4.
    const auto japanese = call("get_strings", {{"language", "ja"}});
    EXPECT_TRUE(firstLine(japanese).starts_with("4 missing or needing review in ja")) << japanese;
}

TEST_F(AppTextToolsTest, GetStringsSearchesSourceTranslationAndDrafts) {
    useCatalog();
    saveDraft("de", "Save", "Sichern");
    // The search text is trimmed and matched without regard to case, and it reaches the German
    // translation, not only the English source. Search rows also show the translation and its
    // state.
    const auto found = call("get_strings", {{"language", "de"}, {"search", " LÖSCHEN\t"}});
    EXPECT_EQ(firstLine(found), "1 strings contain \"LÖSCHEN\" in English or de. Returned 1.");
    EXPECT_EQ(rows(found),
              json::parse(R"([{"key":"Delete","source":"Delete","translation":"Löschen","state":"needs_review"}])"));
    // "sichern" appears in neither the source nor the catalog's translations, so only the waiting
    // draft can match.
    EXPECT_EQ(rows(call("get_strings", {{"language", "de"}, {"search", "sichern"}})),
              json::parse(R"([{"key":"Save","source":"Save","draft":"Sichern"}])"));
    // A search of spaces counts as no search, and the usual list of missing strings comes back.
    // Nine characters are just enough for "3 missing".
    EXPECT_EQ(firstLine(call("get_strings", {{"language", "de"}, {"search", "  "}})).substr(0, 9), "3 missing");

    // Asking for the source language is answered with an explanation and isn't marked as an error,
    // unlike sending translations for it.
    EXPECT_EQ(call("get_strings", {{"language", "en-US"}}),
              (ToolAnswer{"en-US uses the app's source language (en): the English strings are the app's own words, "
                          "so there is nothing to translate.",
                          false}));
    EXPECT_EQ(call("get_strings", json::object()), error("Unexpected data: Missing language"));
}

// The search folds case as the user's language does, in full: ß as ss, and the Turkish dotted İ.
TEST_F(AppTextToolsTest, GetStringsSearchFoldsCaseInTheUsersLocale) {
    // German is the source language here, so the keys themselves are the searched text. French is
    // asked for below because the catalog holds nothing in it, which leaves all three strings in
    // the list.
    write(catalog, R"({"sourceLanguage": "de", "version": "1.0", "strings": {
        "Straße": {}, "İstanbul": {}, "Inn": {}}})");
    useCatalog();
    const struct {
        const char* locale;
        const char* search;
        std::vector<std::string> keys;
    } cases[] = {{"en_US", "strasse", {"Straße"}},
                 {"de_DE", "STRASSE", {"Straße"}},
                 {"tr_TR", "istanbul", {"İstanbul"}},
                 {"tr_TR", "inn", {}},
                 {"en_US", "inn", {"Inn"}}};
    // ICU's default locale is shared by the whole process, so it is kept here and restored after
    // the loop.
    const icu::Locale before = icu::Locale::getDefault();
    for (const auto& c : cases) {
        // ICU calls do nothing when the status they receive already holds a failure, so each round
        // starts with a fresh one.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(c.locale), status);
        std::vector<std::string> keys;
        for (const auto& row : rows(call("get_strings", {{"language", "fr"}, {"search", c.search}})))
            keys.push_back(row["key"]);
        EXPECT_EQ(keys, c.keys) << c.locale << " " << c.search;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(before, status);
}

TEST_F(AppTextToolsTest, SubmitStringsSavesWhatPassesAndSaysWhatToFix) {
    useCatalog();
    // An older draft with a flag is already waiting. Accepting the new text for Done must replace
    // the draft and also drop the verdict given on the old one.
    saveDraft("de", "Done", "Fast fertig");
    review("de", "Done", "codex", "flag", "Wrong");
    // Only the first and the last entry pass. The two Delete entries carry the same value; the
    // first is rejected and the second gets through because keep_as_is gives a reason.
    const json strings = {
        {{"key", "Done"}, {"value", "Fertig"}, {"back_translation", "Done"}},
        {{"key", "Save"}, {"value", "Sichern"}, {"back_translation", " \n"}},
        {{"key", 7}, {"value", "Sieben"}, {"back_translation", "Seven"}},
        {{"key", "Gone"}, {"value", "Weg"}, {"back_translation", "Gone"}},
        {{"key", "%lld photos"}, {"value", "%lld Fotos"}, {"back_translation", "%lld photos"}},
        {{"key", "Budget Buddy saves %@"}, {"value", "Budget Buddy spart"}, {"back_translation", "saves"}},
        {{"key", "Delete"}, {"value", "Jetzt  löschen"}, {"back_translation", "Delete now"}},
        {{"key", "Delete"}, {"value", "Jetzt  löschen"}, {"back_translation", "Delete now"}, {"keep_as_is", "wide"}},
    };
    const auto answer = call("submit_strings", {{"language", "de-DE"}, {"strings", strings}});
    // A call that saves at least one string is a success, even with rejections. It becomes an
    // error only when nothing was saved.
    EXPECT_FALSE(answer.isError);
    const auto lines = Text::split(answer.text, '\n');
    // One line for what was saved, one for the heading and six rejections make eight. Checking
    // this first matters because the code below reads lines by index, up to lines[7].
    ASSERT_EQ(lines.size(), 8u) << answer.text;
    // A rejection is named by its key where there is one to print. The entry whose key is the
    // number 7 is named by its position, counted from zero. Nothing follows "vs" in the last line
    // because the sent value has no placeholder.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
              (std::vector<std::string>{
                  "Saved 2 for the owner to review.", "Rejected 6:",
                  "Save: back_translation must contain the English meaning", "strings[2].key must be a string, not 7.",
                  "Gone: not in this language's translatable strings",
                  "%lld photos: This text has plural or device forms. Translate it in Xcode; Lumo kept the existing "
                  "forms.",
                  "Budget Buddy saves %@: placeholders differ: %@ vs "}));
    EXPECT_TRUE(lines[7].starts_with("Delete: ") && lines[7].ends_with(" (or resend with keep_as_is saying why)"))
        << lines[7];

    // Delete comes before Done although Done was sent first, so index 1 in the next check is the
    // Done draft.
    EXPECT_EQ(draftKeys("de"), (std::vector<std::string>{"Delete=Jetzt  löschen", "Done=Fertig"}));
    // The call names no author, so the draft is credited to "agent".
    EXPECT_EQ(store.stringDrafts("app", "de")[1].createdBy, "agent");
    EXPECT_TRUE(store.reviews("app", Review::stringSubject("de", "Done")).empty()) << "a new draft goes back to review";
    // Beside the draft, submit_strings keeps a setting for the same language and key. It records
    // the catalog's path, its source language and the texts at the time of sending.
    const auto snapshot = store.appSetting("app", AppTextDraftSource::settingKey("de", "Done"));
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(AppTextDraftSource::decode(*snapshot),
              (AppTextDraftSource{normalizedPath(catalog), "en", "Done", "Fertig", "Done"}));
}

// A refused call stores nothing: no draft, no snapshot.
TEST_F(AppTextToolsTest, SubmitStringsRefusesTheSourceLanguageAndMalformedLists) {
    useCatalog();
    const json one = {{{"key", "Done"}, {"value", "Done!"}, {"back_translation", "Done"}}};
    // Three spellings of the source language, by region, by case and by the three-letter code. All
    // of them must be recognized as en.
    for (const char* source : {"en-US", "EN", "eng"})
        EXPECT_EQ(call("submit_strings", {{"language", source}, {"strings", one}}),
                  error("Unexpected data: en is the source language."))
            << source;
    // The first entry is valid, but the second isn't an object. Such a list fails as a whole,
    // unlike an object with a bad member, which costs only its own entry.
    EXPECT_TRUE(call("submit_strings", {{"language", "de"}, {"strings", {one[0], "Save"}}}).isError);
    EXPECT_EQ(call("submit_strings", {{"language", "de"}}), error("Unexpected data: Missing strings"));
    EXPECT_TRUE(store.stringDrafts("app").empty());
    // The snapshot is looked up under both codes, since drafts and snapshots are stored separately
    // and the checks on drafts say nothing about it.
    EXPECT_EQ(store.appSetting("app", AppTextDraftSource::settingKey("de", "Done")), std::nullopt);
    EXPECT_EQ(store.appSetting("app", AppTextDraftSource::settingKey("en", "Done")), std::nullopt);
}

// An agent never reads a call that saved nothing as done, and learns which member it sent wrong.
TEST_F(AppTextToolsTest, SubmitStringsThatSavesNothingFailsWithTheReasons) {
    useCatalog();
    // An empty list has no rejections to report, so it gets an error of its own that says what an
    // entry looks like.
    EXPECT_EQ(call("submit_strings", {{"language", "de"}, {"strings", json::array()}}),
              error("Unexpected data: strings is empty: send each translation as an object with key, value and "
                    "back_translation."));
    // Each entry fails for a different reason. A wrong type names the member, an empty or missing
    // one names the position, and Gone, which has a usable key, is named by that key.
    const json rejected = {
        {{"key", "Done"}, {"value", 3}, {"back_translation", "Done"}},
        {{"key", ""}, {"value", "Fertig"}, {"back_translation", "Done"}},
        {{"key", "Done"}, {"back_translation", "Done"}},
        {{"key", "Done"}, {"value", "Fertig"}, {"back_translation", "Done"}, {"keep_as_is", false}},
        {{"key", "Gone"}, {"value", "Weg"}, {"back_translation", "Gone"}},
    };
    EXPECT_EQ(call("submit_strings", {{"language", "de"}, {"strings", rejected}}),
              error("Nothing saved: every translation was rejected. Fix them and send them again.\n"
                    "Rejected 5:\n"
                    "strings[0].value must be a string, not 3.\n"
                    "strings[1]: the key is empty. Send each string's key as get_strings gives it.\n"
                    "strings[2]: each translation needs key and value.\n"
                    "strings[3].keep_as_is must be a string, not a boolean.\n"
                    "Gone: not in this language's translatable strings"));
    EXPECT_TRUE(store.stringDrafts("app").empty());
    EXPECT_EQ(store.appSetting("app", AppTextDraftSource::settingKey("de", "Done")), std::nullopt);
}

// A catalog would take any text as a language, and the owner's write would put it into the catalog.
TEST_F(AppTextToolsTest, GetAndSubmitStringsRefuseWhatIsNoLanguageCode) {
    useCatalog();
    const json one = {{{"key", "Done"}, {"value", "Fertig"}, {"back_translation", "Done"}}};
    const std::string refusal =
        "Unexpected data: \"../de\" isn't a language code. Use a code such as de, es-419, zh-Hans or pt-BR.";
    EXPECT_EQ(call("get_strings", {{"language", "../de"}}), error(refusal));
    EXPECT_EQ(call("submit_strings", {{"language", "../de"}, {"strings", one}}), error(refusal));
    EXPECT_TRUE(store.stringDrafts("app").empty());
    // es-419 and zh-Hans aren't in the catalog either. They are accepted because they are real
    // language codes, so being absent from the catalog is no reason to refuse.
    EXPECT_FALSE(call("get_strings", {{"language", "es-419"}}).isError);
    EXPECT_EQ(call("submit_strings", {{"language", "zh-Hans"}, {"strings", one}}).text,
              "Saved 1 for the owner to review. zh-Hans is new to the app's text: the owner's approval adds it as a "
              "language of its own.");
}

// A well-formed code that names no language would reach the catalog as a language of its own.
TEST_F(AppTextToolsTest, GetAndSubmitStringsRefuseALanguageNoOneKnowsAndSayWhatWasMeant) {
    useCatalog();
    const json one = {{{"key", "Done"}, {"value", "Fertig"}, {"back_translation", "Done"}}};
    // Besides a language name and an unknown language, the cases hold a known language with an
    // unknown region (de-XX) and one with an unknown script (zh-Qqqq). Every part of the code has
    // to be known, and only "german" is close enough for a suggestion.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"german", "\"german\" isn't a language the app's text or the locale data know. Did you mean de?"},
        {"xx", "\"xx\" isn't a language the app's text or the locale data know."},
        {"de-XX", "\"de-XX\" isn't a language the app's text or the locale data know."},
        {"zh-Qqqq", "\"zh-Qqqq\" isn't a language the app's text or the locale data know."},
    };
    for (const auto& [language, start] : cases) {
        // Both tools get the same arguments, including strings that get_strings has no use for, so
        // that one loop can check that they refuse alike.
        for (const char* tool : {"get_strings", "submit_strings"}) {
            const auto answer = call(tool, {{"language", language}, {"strings", one}});
            EXPECT_TRUE(answer.isError) << tool << " " << language;
            EXPECT_TRUE(answer.text.starts_with("Unexpected data: " + start)) << answer.text;
        }
    }
    EXPECT_TRUE(store.stringDrafts("app").empty());
    // Known languages with a region, a script or three letters pass, although the catalog holds
    // none of these exact codes.
    for (const char* language : {"de-CH", "sr-Latn-RS", "pt-BR", "fil"})
        EXPECT_FALSE(call("get_strings", {{"language", language}}).isError) << language;
}

// Drafts are stored under the code the owner's approval writes into the catalog: the catalog's own
// for the same language in any spelling, a code of its own for a script or region it doesn't hold.
TEST_F(AppTextToolsTest, SubmittedStringsAreStoredUnderTheCatalogsCodeForTheirLanguage) {
    write(catalog, R"({"sourceLanguage": "en", "version": "1.0", "strings": {"Done": {"localizations": {
        "de": {"stringUnit": {"state": "translated", "value": "Fertig"}},
        "ja": {"stringUnit": {"state": "translated", "value": "完了"}},
        "sr": {"stringUnit": {"state": "translated", "value": "Готово"}},
        "es": {"stringUnit": {"state": "translated", "value": "Listo"}},
        "zh-Hans": {"stringUnit": {"state": "translated", "value": "完成"}}}}, "Save": {}}})");
    useCatalog();
    // The English word is sent unchanged for every language, so keep_as_is gives a reason. The
    // test is about the code alone, and no check on the wording should get in its way.
    const json one = {{{"key", "Save"}, {"value", "Save"}, {"back_translation", "Save"}, {"keep_as_is", "test"}}};
    // Other spellings of a language the catalog holds go to its code: ger and deu to de, zh to
    // zh-Hans. iw is the old code for Hebrew and becomes he. A different region or script, such as
    // de-CH or zh-Hant, stays separate, and the note names the related code the catalog has.
    const struct {
        const char* sent;
        const char* stored;
        const char* note;
    } cases[] = {
        {"DE", "de", ""},
        {"De", "de", ""},
        {"JA", "ja", ""},
        {"ger", "de", ""},
        {"deu", "de", ""},
        {"jpn", "ja", ""},
        {"de-DE", "de", ""},
        {"zh", "zh-Hans", ""},
        {"iw", "he", " he is new to the app's text"},
        {"de-CH", "de-CH", " de-CH is new to the app's text (it has de)"},
        {"sr-Latn", "sr-Latn", " sr-Latn is new to the app's text (it has sr)"},
        {"sr-Latn-RS", "sr-Latn-RS", " sr-Latn-RS is new to the app's text (it has sr)"},
        {"es-419", "es-419", " es-419 is new to the app's text (it has es)"},
        {"zh-hant", "zh-Hant", " zh-Hant is new to the app's text (it has zh-Hans)"},
    };
    std::set<std::string> stored;
    for (const auto& [sent, code, note] : cases) {
        const auto answer = call("submit_strings", {{"language", sent}, {"strings", one}});
        // An empty note checks only that the answer starts with the saved line. For the new
        // languages the note must follow it directly.
        EXPECT_TRUE(answer.text.starts_with(std::string("Saved 1 for the owner to review.") + note)) << sent << answer;
        // Several cases store under de. There is still one draft each time, because sending the
        // same key again replaces it.
        EXPECT_EQ(draftKeys(code), std::vector<std::string>{"Save=Save"}) << sent;
        stored.insert(code);
    }
    // Collects every language that has a draft, so a draft left under the code as it was sent,
    // such as ger or iw, would show up as an extra entry.
    std::set<std::string> languages;
    for (const auto& draft : store.stringDrafts("app"))
        languages.insert(draft.language);
    EXPECT_EQ(languages, stored) << "nothing stored under another code";
    // German has Done translated and Save missing. The draft for Save doesn't lower the count, so
    // one string is left.
    EXPECT_TRUE(firstLine(call("get_strings", {{"language", "DE"}})).starts_with("1 missing or needing review in de "));
}

// Paging reuses a project's export, with the asked language exported too; a submission checks
// against a fresh export.
TEST_F(AppTextToolsTest, ProjectToolsExportTheAskedLanguageAndSubmitAgainstAFreshExport) {
    const std::string project = makeProject();
    addPackage("fr", xliff("fr", unit("Hello", "Hello", "Bonjour")));
    // The German export has the source text without a translation, so Hello counts as missing in
    // de.
    addPackage("de", xliff("de", unit("Hello", "Hello")));
    store.setAppSetting("app", "stringCatalog", project, 1);
    // Reads the log of tool runs, keeps the exports only and cuts each line down to its languages,
    // so the checks can compare both the number of exports and what they asked for.
    const auto exports = [&] {
        std::vector<std::string> languages;
        for (const auto& run : runs())
            if (run.starts_with("-exportLocalizations|")) languages.push_back(run.substr(run.find("|-exportLanguage|")));
        return languages;
    };

    const auto page = call("get_strings", {{"language", "de"}});
    EXPECT_EQ(rows(page), json::parse(R"([{"key":"Hello","source":"Hello","draft_waiting":false}])")) << page;
    // The first opening exports only French. German isn't among its languages, so a second export
    // asks for both; this is the one that later pages reuse.
    EXPECT_EQ(exports(), (std::vector<std::string>{"|-exportLanguage|fr", "|-exportLanguage|de|-exportLanguage|fr"}));
    call("get_strings", {{"language", "de"}});
    EXPECT_EQ(exports().size(), 2u) << "an unchanged project's export serves again";

    EXPECT_EQ(call("submit_strings",
                   {{"language", "de"},
                    {"strings", {{{"key", "Hello"}, {"value", "Hallo"}, {"back_translation", "Hello"}}}}}),
              (ToolAnswer{"Saved 1 for the owner to review. de is new to the app's text: the owner's approval adds "
                          "it as a language of its own.",
                          false}));
    // The kept export would have served, but a submission makes a third one, so the text is
    // checked against the project as it is now.
    EXPECT_EQ(exports().size(), 3u);
    EXPECT_EQ(draftKeys("de"), std::vector<std::string>{"Hello=Hallo"});
}

// A cancelled call, or one the server's ending stops, ends the project export it waits on at once,
// with the tool's process group, and doesn't try it again.
TEST_F(AppTextToolsTest, AStoppedCallEndsTheProjectExportItWaitsOn) {
    // Without the stop, each call would wait out this limit twice.
    constexpr auto runLimit = std::chrono::seconds(20);
    useRunner(fakeXcrun(), runLimit.count());
    const std::string project = makeProject();
    addPackage("fr", xliff("fr", unit("Hello", "Hello", "Bonjour")));
    store.setAppSetting("app", "stringCatalog", project, 1);
    // Japanese has a draft but isn't in the project's export. That is what makes app_text_status
    // need a second export even when one is kept.
    saveDraft("ja", "Hello", "Konnichiwa");
    // The hanging tool writes its process id here. The file therefore serves both as the sign that
    // the export has started and as the way to find the process afterwards.
    const std::string hung = temp.file("hung.pid");
    const std::string stopped = "Unexpected data: xcodebuild -exportLocalizations was stopped.";
    // Without a kept export the call stops in its first opening; with one, in the second, which
    // exports more languages (app_text_status for the drafts', get_strings for the asked one) or
    // exports afresh (submit_strings). The tools that go on without the strings answer as they can.
    const struct {
        const char* tool;
        json arguments;
        bool exportKept;
        std::optional<std::string> failure;
    } calls[] = {
        {"set_string_catalog", {{"path", project}}, false, stopped},
        {"app_text_status", json::object(), false, stopped},
        {"app_text_status", json::object(), true, stopped},
        {"get_strings", {{"language", "ja"}}, true, stopped},
        {"submit_strings", {{"language", "fr"}, {"strings", json::array()}}, true, stopped},
        {"get_review_queue", json::object(), false, std::nullopt},
        {"get_work_size", json::object(), false, std::nullopt},
        {"screenshot_flow", json::object(), false, std::nullopt},
    };
    for (const auto& [tool, arguments, exportKept, failure] : calls) {
        SCOPED_TRACE(std::string(tool) + (exportKept ? " with a kept export" : ""));
        // Each round starts without a kept export and without the process id of the round before.
        // An old file would make the stop come before this round's export had begun.
        fs::remove_all(ProjectStrings::cacheFolder("app", project));
        fs::remove(hung);
        // Runs before the variable that causes the hang is set, so this export finishes and is
        // kept.
        if (exportKept) AppStringsSource::open(project, "app", {}, false);
        const testing::ScopedEnvironment hang("FAKE_XCRUN_HANG", hung);
        // Counted after the kept export, so the difference below covers only what the call itself
        // started.
        const auto runsBefore = runs().size();

        std::stop_source stop;
        // The call blocks this thread, so a second one has to request the stop once the process id
        // appears.
        std::thread stopper = stopOnceHung(stop, hung);
        const auto started = std::chrono::steady_clock::now();
        const auto answer = call(tool, arguments, stop.get_token());
        const auto took = std::chrono::steady_clock::now() - started;
        // Joined before any check. An ASSERT that left the test with the thread still joinable
        // would end the whole program.
        stopper.join();

        EXPECT_LT(took, runLimit);
        // Exactly one more run: the stopped export isn't started again as a failed one might be.
        EXPECT_EQ(runs().size(), runsBefore + 1) << "tried once";
        // The last three tools have no fixed answer here; for them it is enough that they return
        // in time. submit_strings sends an empty list and is still expected to report the stop, so
        // the project is opened before the list is judged.
        if (failure) {
            EXPECT_EQ(answer, error(*failure));
        }
        // Guards the next line, because std::stoi throws on an empty text.
        ASSERT_FALSE(contents(hung).empty());
        EXPECT_TRUE(testing::processEnded(std::stoi(contents(hung))));
    }
}

TEST_F(AppTextToolsTest, GetWorkSizeCountsAppTextStoreSideAndScreenshotWords) {
    EXPECT_EQ(call("get_work_size", json::object()),
              (ToolAnswer{"Budget Buddy\nAbout 0 words per language (counted in the source language; a translation "
                          "is about the same size).\n- App text: no Xcode project or String Catalog chosen yet, so "
                          "the app's own text isn't counted.\nWord counts are estimates: the code check can miss text "
                          "or list text that never shows.",
                          false}));
    useCatalog();
    ScreenshotCopy copy;
    ScreenshotCopy::LocaleSet words;
    words.locale = "en-US";
    // Three words, which is all the screenshots add to the totals below.
    words.items = {{"Plan every day", std::nullopt, std::nullopt, std::nullopt}};
    copy.sets.emplace(words.locale, words);
    ScreenshotCopy::save(copy, "app", store, 1);
    const auto answer = call("get_work_size", json::object());
    // Placeholders aren't counted: photos is 1 word, Budget Buddy saves is 3, and Delete, Done and
    // Save are 1 each, 7 in all. With 3 screenshot words that makes 10. German still needs Delete,
    // Done and Save, so a string that needs review counts as open, while the plural one is left
    // out.
    EXPECT_EQ(answer, (ToolAnswer{"Budget Buddy\nAbout 10 words per language (counted in the source language; a "
                                  "translation is about the same size).\n- App text Xcode extracts: 7 words in 5 "
                                  "texts. Agents can translate these now.\n- Screenshot words: 3 words\nApp text still "
                                  "to translate: de 3 words.\nWord counts are estimates: the code check can miss text "
                                  "or list text that never shows.",
                                  false}));
    EXPECT_EQ(call("get_work_size", {{"app_id", "nope"}}), error(lumo::testing::unknownApp("nope")));

    // A source that can't be opened isn't an error here. The answer says so and goes on with the 3
    // screenshot words, unlike app_text_status, which it points to for the reason.
    const std::string gone = temp.file("Gone/App.xcodeproj");
    store.setAppSetting("app", "stringCatalog", gone, 1);
    EXPECT_EQ(call("get_work_size", json::object()),
              (ToolAnswer{
                  "Budget Buddy\nAbout 3 words per language (counted in the source language; a translation "
                  "is about the same size).\n- App text: Lumo couldn't open " +
                      gone +
                      ", so the app's own text isn't counted. Call app_text_status to see why, or "
                      "set_string_catalog to choose another .xcodeproj or .xcstrings.\n- Screenshot words: 3 "
                      "words\nWord counts are estimates: the code check can miss text or list text that "
                      "never shows.",
                  false}));
}

// A project whose every Swift file is skipped was not scanned, and the answers say which files and why.
TEST_F(AppTextToolsTest, AScanThatSkippedEveryFileIsUnavailableAndNamesThem) {
    const std::string project = makeProject();
    // The byte 0xFF never occurs in valid UTF-8, so the scan can't read this file and has to skip
    // it.
    write(temp.file("App/Sources/App.swift"), "Text(verbatim: \"Welcome \xff\")\n");
    addPackage("fr", xliff("fr", unit("Hello", "Hello", "Bonjour")));
    store.setAppSetting("app", "stringCatalog", project, 1);
    const std::string skipped = "Sources/App.swift: not UTF-8 text; skipped.";
    EXPECT_EQ(call("get_code_fix_brief", json::object()),
              (ToolAnswer{std::string(sourceHintUnavailable) + "\n" + skipped, false}));
    const auto status = call("app_text_status", json::object()).text;
    EXPECT_NE(status.find(std::string(sourceHintUnavailable) + "\n" + skipped + "\n"), std::string::npos) << status;

    // With one readable file the scan counts as done. The skipped file is still listed, now after
    // the text that was found.
    write(temp.file("App/Sources/About.swift"), "Text(verbatim: \"Welcome back\")\n");
    const auto brief = call("get_code_fix_brief", json::object()).text;
    EXPECT_TRUE(brief.ends_with("- line 1: \"Welcome back\"\n\n" + skipped)) << brief;
}

TEST_F(AppTextToolsTest, GetCodeFixBriefListsTheTextsLeftToFix) {
    EXPECT_EQ(call("get_code_fix_brief", json::object()),
              error("No Xcode project set for Budget Buddy. Ask the owner to choose it in the App text step, or call "
                    "set_string_catalog with the .xcodeproj path."));
    // A catalog is a valid source of app text but has no Swift code to scan, so the answer is the
    // hint and not an error. Only having no source at all is an error.
    useCatalog();
    EXPECT_EQ(call("get_code_fix_brief", json::object()), (ToolAnswer{sourceHintUnavailable, false}));

    const std::string project = makeProject();
    write(temp.file("App/Sources/Home.swift"), "Text(verbatim: \"Welcome back\")\n");
    store.setAppSetting("app", "stringCatalog", project, 1);
    // Only the start and the end of the brief are compared, so the instructions between them can
    // change without touching this test.
    const auto brief = call("get_code_fix_brief", json::object());
    EXPECT_TRUE(brief.text.starts_with("# Make Budget Buddy's text translatable\n\nProject: " + project +
                                       "\nVantor Lumo's code check found 1 texts (about 2 words)"))
        << brief.text;
    EXPECT_TRUE(brief.text.ends_with("## Texts to fix (1)\n\n### Sources/Home.swift\n- line 1: \"Welcome back\"\n"))
        << brief.text;

    // Accepting the only hint leaves nothing to fix. The answer then says the check found nothing,
    // which differs from the one given when no scan could be made.
    store.setAppSetting("app", "acceptedTextHints", "Sources/Home.swift:1\n", 1);
    EXPECT_EQ(call("get_code_fix_brief", json::object()),
              (ToolAnswer{"The code check found no text that skips translation in Budget Buddy.", false}));
}

} // namespace
} // namespace lumo
