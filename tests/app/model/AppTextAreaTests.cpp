/*
 * Drives the app model through loading an app's strings, accepting text hints and writing reviewed
 * drafts back, then compares the model, the store and the file on disk. A test usually stores a
 * source with useCatalog, adds drafts with acceptDrafts, and calls select so the model loads both.
 * Changes made directly on server after that play another writer, because the model still holds
 * what it loaded. Work runs in the background, so settle comes before results are read, while
 * holdWorkers and release control overlapping work. Two further fixtures replace the catalog file
 * with an Xcode project behind a fake xcrun.
 */
#include "ModelFixture.h"
#include "app/model/AppTextModel.h"
#include "app/model/PortfolioModel.h"
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/LocalizationRunner.h"
#include "apptext/StringCatalog.h"
#include "base/LocaleData.h"
#include "fakes/ProcessEnded.h"
#include "fakes/ScopedEnvironment.h"

#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo::testing {
namespace {

using Field = AppModel::Field;

// A String Catalog in English with `count` keys "Text 1" ... and nothing translated.
std::string catalogText(int count) {
    // An explicit object, since a default json value is null and a count of 0 would then be
    // written as null instead of {}. Keys are sorted as text, so "Text 10" comes before "Text 2".
    nlohmann::json strings = nlohmann::json::object();
    for (int i = 1; i <= count; ++i)
        strings["Text " + std::to_string(i)] = nlohmann::json::object();
    return nlohmann::json{{"sourceLanguage", "en"}, {"strings", strings}, {"version", "1.0"}}.dump(2);
}

// Alpha ("a", bundle id com.example.alpha) and Beta ("b"), each with a String Catalog of its own;
// the catalog locks live in the test's folder.
class AppTextArea : public ModelFixture {
protected:
    // The folder belongs to the base class, so it exists before cache points XDG_CACHE_HOME into
    // it. Beta gets no bundle id, which the project search test relies on. No source is chosen
    // yet.
    AppTextArea() : cache("XDG_CACHE_HOME", folder.file("cache")) {
        TrackedApp alpha = addApp("a", "Alpha");
        alpha.bundleID = "com.example.alpha";
        server->saveApp(alpha);
        addApp("b", "Beta");
        alphaCatalog = writeFile("Alpha/Localizable.xcstrings", catalogText(3));
        betaCatalog = writeFile("Beta/Strings.xcstrings", catalogText(2));
    }
    // Closes the model before the members go: destroying cache restores XDG_CACHE_HOME, and work
    // still running could then reach outside the test's folder.
    ~AppTextArea() override { closeModel(); }

    // Replaces a file already there. The stream is a temporary, closed at the end of its
    // statement, so the returned path can be read at once.
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = folder.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void useCatalog(const std::string& appID, const std::string& path) {
        server->setAppSetting(appID, "stringCatalog", path, schedule.now());
    }
    // The app list has to arrive before an id from it is selected, hence the first settle; the
    // second waits for the load the selection starts. A test that must catch that load halfway
    // does these steps itself.
    void select(const std::string& appID) {
        model().reloadApps();
        settle();
        model().setSelectedAppID(appID);
        settle();
    }
    // Drafts of the keys in the language, each with its snapshot against the catalog as it is now
    // and an "ok" from a second agent, so they pass review.
    void acceptDrafts(const std::string& appID, const std::string& path, const std::string& language,
                      const std::vector<std::string>& keys) {
        acceptDraftsOf(appID, StringCatalog::open(path), language, keys);
    }
    // Takes the strings as an argument so that a project source works as well as a catalog file.
    // Each key must exist in shown, because its entry is dereferenced directly. "Text 1" in "fr"
    // gets the value "Traduit Text 1", a snapshot under its settingKey, and a review by an agent
    // other than the draft's author.
    void acceptDraftsOf(const std::string& appID, const std::shared_ptr<const AppStrings>& shown,
                        const std::string& language, const std::vector<std::string>& keys) {
        std::vector<StringDraft> drafts;
        for (const std::string& key : keys)
            drafts.push_back({language, key, "Traduit " + key, "meaning", "claude"});
        // One transaction for the batch: drafts, snapshots and reviews appear together, and the
        // large test's 2,000 keys don't cost a commit per row.
        server->transaction([&] {
            server->saveStringDrafts(appID, language, drafts);
            for (const StringDraft& draft : drafts) {
                const auto snapshot =
                    AppTextDraftSource::make(*shown, *shown->entry(draft.key, language), draft);
                server->setAppSetting(appID, AppTextDraftSource::settingKey(language, draft.key),
                                      snapshot.encoded(), schedule.now());
                server->saveReview({appID, Review::stringSubject(language, draft.key), "codex", "ok",
                                    std::nullopt, std::nullopt, schedule.now()});
            }
        });
    }

    ScopedEnvironment cache;
    std::string alphaCatalog;
    std::string betaCatalog;
};

// The stored hints hold blank lines and are out of order; the load drops the blanks and yields a
// set of 2 locations. The one French draft also counts as passed, since acceptDrafts gave it a
// snapshot and a review.
TEST_F(AppTextArea, LoadsTheSourceTheAcceptedHintsTheDraftsAndTheWorkSize) {
    useCatalog("a", alphaCatalog);
    server->setAppSetting("a", "acceptedTextHints", "App/Home.swift:12\n\n\nApp/A.swift:3\n", schedule.now());
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1"});
    select("a");

    ASSERT_TRUE(model().appText().catalog());
    EXPECT_EQ(model().appText().catalog()->path(), alphaCatalog);
    EXPECT_EQ(model().appText().acceptedHints(),
              (std::set<std::string>{"App/A.swift:3", "App/Home.swift:12"}));
    EXPECT_EQ(model().appText().stringDrafts().size(), 1u);
    EXPECT_EQ(model().appText().passedStringDrafts().size(), 1u);
    EXPECT_FALSE(model().appText().catalogError());
    EXPECT_FALSE(model().appText().catalogLoading());
    EXPECT_EQ(model().appText().catalogChecked(), "a");
    EXPECT_TRUE(model().catalogReady());
    ASSERT_TRUE(model().appText().textHints());
    EXPECT_FALSE(model().appText().textHints()->scanned) << "a catalog file has no project to scan";
    EXPECT_TRUE(model().appText().workSize()) << "measured without an App Store Connect client";
    EXPECT_FALSE(model().appText().suggestedProject());
}

TEST_F(AppTextArea, WithoutASourceOffersTheProjectFoundForTheBundleID) {
    writeFile("Developer/Alpha/Alpha.xcodeproj/project.pbxproj",
              "{\n\tPRODUCT_BUNDLE_IDENTIFIER = com.example.alpha;\n}\n");
    select("a");
    EXPECT_FALSE(model().appText().catalog());
    EXPECT_FALSE(model().appText().catalogError());
    EXPECT_EQ(model().appText().suggestedProject(), folder.file("Developer/Alpha/Alpha.xcodeproj"));
    EXPECT_TRUE(model().catalogReady());

    select("b"); // no bundle id: nothing looked for, and still checked
    EXPECT_FALSE(model().appText().suggestedProject());
    EXPECT_FALSE(model().appText().catalog());
    EXPECT_EQ(model().appText().catalogChecked(), "b");
}

TEST_F(AppTextArea, ASourceThatCannotBeOpenedShowsItsError) {
    useCatalog("a", folder.file("Missing/Localizable.xcstrings"));
    select("a");
    EXPECT_FALSE(model().appText().catalog());
    ASSERT_TRUE(model().appText().catalogError());
    EXPECT_FALSE(model().appText().catalogError()->empty());
    EXPECT_FALSE(model().appText().catalogLoading());
    EXPECT_EQ(model().appText().catalogChecked(), "a");
}

TEST_F(AppTextArea, ALoadForAnAppTheOwnerLeftWritesNothingOfIt) {
    useCatalog("a", alphaCatalog);
    useCatalog("b", betaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1", "Text 2"});
    model().reloadApps();
    settle();
    EXPECT_TRUE(model().catalogReady()) << "a fresh model is ready: nothing selected, nothing checked";

    // With the workers held, Alpha's load is already asked for when Beta takes its place.
    // Listening starts after both selections and before release, so shown records what the loads
    // publish.
    holdWorkers();
    model().setSelectedAppID("a");
    model().setSelectedAppID("b");
    EXPECT_FALSE(model().catalogReady());
    std::vector<std::string> shown;
    QObject::connect(&model(), &AppModel::changed, [&](Field field) {
        if (field == Field::catalog && model().appText().catalog())
            shown.push_back(model().appText().catalog()->path());
        if (field == Field::catalogChecked)
            shown.push_back("checked " + model().appText().catalogChecked().value_or(""));
        if (field == Field::stringDrafts && !model().appText().stringDrafts().empty())
            shown.push_back("drafts");
    });
    release();
    settle();
    // Only Alpha has drafts, so a "drafts" entry could come from nothing but the abandoned load.
    // The order counts too: the catalog is in place by the time the check is announced.
    EXPECT_EQ(shown, (std::vector<std::string>{betaCatalog, "checked b"}));
    EXPECT_TRUE(model().appText().stringDrafts().empty());
    EXPECT_TRUE(model().catalogReady());
}

TEST_F(AppTextArea, ListsAndExportsTheListingDraftAndStringLanguages) {
    useCatalog("a", alphaCatalog);
    select("a");
    ASCListing listing;
    for (const char* locale : {"en-US", "pt-BR", "de-DE", "sv"}) {
        ListingText language;
        language.locale = locale;
        listing.languages.push_back(language);
    }
    stage().setListing(listing);
    Proposal proposal;
    proposal.locale = "fr-CA";
    stage().setProposals({proposal});
    stage().setStringDrafts(
        {{"ja", "Text 1", "x", "meaning", "claude"}, {"pt-BR", "Text 2", "y", "m", "claude"}});
    // Languages come in the order listing, proposals, drafts, with en-US and de-DE shortened to en
    // and de while pt-BR and fr-CA keep their region. pt-BR stands twice, once from the listing
    // and once from a draft. The rows below are sorted, hold it once and leave out en, the source
    // language.
    EXPECT_EQ(model().appText().stringExportLanguages(),
              (std::vector<std::string>{"en", "pt-BR", "de", "sv", "fr-CA", "ja", "pt-BR"}));
    EXPECT_EQ(model().appText().appTextRows(),
              (std::vector<std::string>{"de", "fr-CA", "ja", "pt-BR", "sv"}));

    stage().setCatalog(nullptr);
    EXPECT_TRUE(model().appText().appTextRows().empty()) << "no rows without a string source";
}

// A location is stored as path, colon and line, in text order, so "App/A.swift:3" comes first
// though it was accepted second. The revision rises by 3, once per call, although the third call
// repeats the first and adds no location.
TEST_F(AppTextArea, AcceptingAHintStoresEachLocationOnceInOrder) {
    useCatalog("a", alphaCatalog);
    select("a");
    const int64_t revision = model().portfolio().revision();
    model().appText().acceptTextHint({"App/Views/Home.swift", 12, "Hello"});
    model().appText().acceptTextHint({"App/A.swift", 3, "Hi"});
    model().appText().acceptTextHint({"App/Views/Home.swift", 12, "Hello"});
    settle();
    EXPECT_EQ(server->appSetting("a", "acceptedTextHints"), "App/A.swift:3\nApp/Views/Home.swift:12");
    EXPECT_EQ(model().appText().acceptedHints().size(), 2u);
    EXPECT_EQ(model().portfolio().revision(), revision + 3);
}

TEST_F(AppTextArea, AcceptingAHintKeepsOneAnAgentAcceptedMeanwhile) {
    useCatalog("a", alphaCatalog);
    select("a");
    // Stored after the model loaded, so the model's own set is still empty. Accepting has to merge
    // with the store's current value; writing back only what the model knew would lose the agent's
    // row.
    server->setAppSetting("a", "acceptedTextHints", "App/Agent.swift:7", schedule.now());
    model().appText().acceptTextHint({"App/Views/Home.swift", 12, "Hello"});
    settle();
    EXPECT_EQ(server->appSetting("a", "acceptedTextHints"), "App/Agent.swift:7\nApp/Views/Home.swift:12");
    EXPECT_EQ(model().appText().acceptedHints(),
              (std::set<std::string>{"App/Agent.swift:7", "App/Views/Home.swift:12"}));
}

TEST_F(AppTextArea, ChoosingASourceKeepsItAndLoadsIt) {
    model().appText().setStringCatalog(alphaCatalog);
    settle();
    EXPECT_FALSE(server->appSetting("a", "stringCatalog")) << "nothing selected: nothing stored";

    select("a");
    model().appText().setStringCatalog(alphaCatalog);
    settle();
    EXPECT_EQ(server->appSetting("a", "stringCatalog"), alphaCatalog);
    ASSERT_TRUE(model().appText().catalog());
    EXPECT_EQ(model().appText().catalog()->path(), alphaCatalog);
}

// --- Writing translations into the project ---

TEST_F(AppTextArea, WritesThePassedDraftsAndKeepsOneThatChangedMeanwhile) {
    useCatalog("a", alphaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1", "Text 2"});
    select("a");
    ASSERT_EQ(model().appText().passedStringDrafts().size(), 2u);
    // An agent replaces one draft after the window showed it.
    server->saveStringDrafts("a", "fr", {{"fr", "Text 2", "Nouveau", "meaning", "claude"}});

    std::vector<std::optional<std::string>> busy;
    QObject::connect(&model(), &AppModel::changed, [&](Field field) {
        if (field == Field::busy) busy.push_back(model().busy());
    });
    model().appText().writeTranslations();
    settle();
    EXPECT_EQ(busy, (std::vector<std::optional<std::string>>{"Writing translations…", std::nullopt}));
    // Two passed drafts went in. "Text 2" no longer matches the draft the write started from, so 1
    // counts as written and 1 as kept, and the kept one is named in stringWriteProblems.
    EXPECT_EQ(model().message(), "Wrote 1 translation into Localizable.xcstrings. Build the app in Xcode to "
                                 "include them. 1 kept for you to check below.");
    EXPECT_EQ(model().appText().stringWriteProblems(),
              (std::vector<AppTextWriteResult>{
                  {"fr", "Text 2", "This draft changed while writing. The new draft is still here."}}));
    const auto written = StringCatalog::open(alphaCatalog);
    EXPECT_EQ(written->translation("Text 1", "fr"),
              (AppStrings::Translation{"Traduit Text 1", "translated"}));
    ASSERT_EQ(model().appText().stringDrafts().size(), 1u) << "the replaced draft stays";
    EXPECT_EQ(model().appText().stringDrafts().front().value, "Nouveau");
    EXPECT_FALSE(server->appSetting("a", AppTextDraftSource::settingKey("fr", "Text 1")))
        << "snapshot removed";
    EXPECT_EQ(model().appText().catalog()->translation("Text 1", "fr")->value, "Traduit Text 1");
}

// A draft the owner discarded while it was written is not reported as one still kept.
TEST_F(AppTextArea, ADraftDiscardedWhileItIsWrittenCountsAsWritten) {
    useCatalog("a", alphaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1", "Text 2"});
    select("a");
    ASSERT_EQ(model().appText().passedStringDrafts().size(), 2u);
    // Deleted only in the store, so the model still holds 2 passed drafts and sends both; the
    // message therefore counts 2. Unlike a replaced draft, a vanished one leaves nothing to keep
    // and so makes no problem entry.
    server->deleteStringDrafts("a", "fr", {"Text 2"});

    model().appText().writeTranslations();
    settle();
    EXPECT_EQ(model().message(),
              "Wrote 2 translations into Localizable.xcstrings. Build the app in Xcode to include them.");
    EXPECT_TRUE(model().appText().stringWriteProblems().empty());
    EXPECT_TRUE(model().appText().stringDrafts().empty());
}

// Removal after a write goes draft by draft, each as one unit. The trigger raises an error on the
// snapshot of "Text 2", so that draft and its review come back, while "Text 1", removed before it,
// stays removed. The trigger's SQL puts the setting key between single quotes, so a key holding a
// quote would need escaping.
TEST_F(AppTextArea, ARemovalThatFailsLeavesItsDraftReviewsAndSnapshotWhole) {
    useCatalog("a", alphaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1", "Text 2"});
    select("a");
    // The second draft's snapshot can't be deleted: its draft and reviews are gone by then.
    exec("CREATE TRIGGER stuck BEFORE DELETE ON app_settings WHEN old.key = '" +
         AppTextDraftSource::settingKey("fr", "Text 2") + "' BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    model().appText().writeTranslations();
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_NE(model().message()->find("disk trouble"), std::string::npos) << *model().message();
    EXPECT_FALSE(server->stringDraft("a", "fr", "Text 1")) << "the removal before the failure stays";
    EXPECT_FALSE(server->appSetting("a", AppTextDraftSource::settingKey("fr", "Text 1")));
    EXPECT_TRUE(server->stringDraft("a", "fr", "Text 2"));
    EXPECT_EQ(server->reviews("a", Review::stringSubject("fr", "Text 2")).size(), 1u);
    EXPECT_TRUE(server->appSetting("a", AppTextDraftSource::settingKey("fr", "Text 2")));
    EXPECT_EQ(model().appText().stringDrafts().size(), 1u);
}

// Both drafts still have their reviews and reach the write, which hands them back as 2 problems.
// With 0 written the message drops the sentence about building the app, and busy must be cleared
// on this path too.
TEST_F(AppTextArea, DraftsThatFailTheirChecksAreAllKept) {
    useCatalog("a", alphaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1", "Text 2"});
    // Both snapshots gone: neither draft may be written.
    for (const char* key : {"Text 1", "Text 2"})
        server->setAppSetting("a", AppTextDraftSource::settingKey("fr", key), std::nullopt, 0);
    select("a");
    model().appText().writeTranslations();
    settle();
    EXPECT_EQ(model().message(),
              "Wrote 0 translations into Localizable.xcstrings. 2 kept for you to check below.");
    EXPECT_EQ(model().appText().stringWriteProblems().size(), 2u);
    EXPECT_EQ(model().appText().stringDrafts().size(), 2u);
    EXPECT_FALSE(model().busy());
}

TEST_F(AppTextArea, WritesNothingWithoutPassedDraftsOrWhileBusy) {
    useCatalog("a", alphaCatalog);
    select("a");
    stage().setStringWriteProblems({{"fr", "Old", "kept"}});
    model().appText().writeTranslations();
    settle();
    EXPECT_FALSE(model().message());
    EXPECT_EQ(model().appText().stringWriteProblems().size(), 1u) << "nothing pressed, nothing cleared";

    acceptDrafts("a", alphaCatalog, "fr", {"Text 1"});
    // The draft went straight into the store, so the model has to load again; otherwise the second
    // half would pass merely for lack of drafts.
    model().appText().loadStringCatalog();
    settle();
    // A passed draft is now ready, so busy alone holds the write back. The label must survive,
    // since it belongs to the other task.
    stage().setBusy("Adding Gamma…");
    model().appText().writeTranslations();
    settle();
    EXPECT_EQ(model().busy(), "Adding Gamma…");
    EXPECT_FALSE(model().message());
    EXPECT_FALSE(StringCatalog::open(alphaCatalog)->translation("Text 1", "fr"));
}

TEST_F(AppTextArea, AFailedSnapshotReadFailsTheWholeWriteBeforeAnythingIsWritten) {
    useCatalog("a", alphaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1"});
    select("a");
    // Renaming the table makes reads of app_settings fail while the drafts, kept in another table,
    // can still be reloaded. It comes after select, because that load reads settings as well.
    exec("ALTER TABLE app_settings RENAME TO app_settings_gone");
    model().appText().writeTranslations();
    settle();
    ASSERT_TRUE(model().message());
    EXPECT_TRUE(model().message()->starts_with("Couldn't write the translations: ")) << *model().message();
    EXPECT_FALSE(model().busy());
    EXPECT_FALSE(StringCatalog::open(alphaCatalog)->translation("Text 1", "fr"));
    EXPECT_EQ(model().appText().stringDrafts().size(), 1u) << "reloaded from the store";
}

TEST_F(AppTextArea, WritesTwoThousandTranslationsIntoALargeCatalogChangedOnDiskMeanwhile) {
    std::vector<std::string> keys;
    for (int i = 1; i <= 2'000; ++i)
        keys.push_back("Text " + std::to_string(i));
    const std::string large = writeFile("Large/Large.xcstrings", catalogText(4'000));
    useCatalog("a", large);
    acceptDrafts("a", large, "de", keys);
    select("a");
    ASSERT_EQ(model().appText().passedStringDrafts().size(), 2'000u);
    // Someone else writes into the catalog after the window read it.
    StringCatalog::open(large)->writeTranslations({{"ja", {{"Text 3999", "テキスト"}}}});

    // The model's copy is now older than the file, so the write has to build on what is on disk.
    // "Text 3999" lies outside the drafted keys 1 to 2,000, so the two writes touch different
    // entries and both must survive.
    model().appText().writeTranslations();
    settle();
    EXPECT_EQ(model().message(),
              "Wrote " + LocaleData::groupedInteger(2'000) +
                  " translations into Large.xcstrings. Build the app in Xcode to include them.");
    EXPECT_TRUE(model().appText().stringWriteProblems().empty());
    EXPECT_TRUE(model().appText().stringDrafts().empty());
    const auto written = StringCatalog::open(large);
    EXPECT_EQ(written->translation("Text 1234", "de")->value, "Traduit Text 1234");
    EXPECT_EQ(written->translation("Text 3999", "ja")->value, "テキスト") << "the other write is kept";
}

TEST_F(AppTextArea, AWriteFinishesInTheStoreWhenTheOwnerSelectsAnotherApp) {
    useCatalog("a", alphaCatalog);
    useCatalog("b", betaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1"});
    select("a");
    // Held so that the write starts for Alpha but can't finish before Beta is selected. After
    // release its work on the store and the file must still complete, without putting Alpha's
    // catalog or problems into the model.
    holdWorkers();
    model().appText().writeTranslations();
    model().setSelectedAppID("b");
    release();
    settle();
    EXPECT_TRUE(server->stringDrafts("a").empty()) << "the written draft left the store";
    EXPECT_EQ(StringCatalog::open(alphaCatalog)->translation("Text 1", "fr")->value, "Traduit Text 1");
    EXPECT_FALSE(model().busy());
    ASSERT_TRUE(model().appText().catalog());
    EXPECT_EQ(model().appText().catalog()->path(), betaCatalog) << "Beta's area is left alone";
    EXPECT_TRUE(model().appText().stringWriteProblems().empty());
}

// The count of drafts goes from 3 to 1: the German one stays although it shares the key "Text 1",
// so the match is on language. Deleting "it" matches none and must still leave the model ready.
TEST_F(AppTextArea, DiscardingALanguageRemovesOnlyItsDrafts) {
    useCatalog("a", alphaCatalog);
    acceptDrafts("a", alphaCatalog, "fr", {"Text 1", "Text 2"});
    acceptDrafts("a", alphaCatalog, "de", {"Text 1"});
    select("a");
    model().appText().deleteStringDrafts("fr");
    settle();
    ASSERT_EQ(model().appText().stringDrafts().size(), 1u);
    EXPECT_EQ(model().appText().stringDrafts().front().language, "de");
    model().appText().deleteStringDrafts("it"); // none of that language: still reloads
    settle();
    EXPECT_EQ(server->stringDrafts("a").size(), 1u);
    EXPECT_TRUE(model().catalogReady());
}

// --- Quitting while translations go into an Xcode project ---

// Alpha's strings in an Xcode project, read and written through the fake xcrun, whose import hangs
// with a child of its own until it is ended.
class ProjectImportModel : public AppTextArea {
protected:
    // The variables stay set for as long as environment_ holds them. FAKE_XCRUN_HANG_ONLY limits
    // the hang to imports, so the export that opening a project needs can finish. The runner is
    // shared across the process, so replacing it here reaches the model too.
    ProjectImportModel() {
        for (const auto& [name, value] : std::vector<std::pair<const char*, std::string>>{
                 {"LUMO_DB", folder.file("Lumo.sqlite")},
                 {"TMPDIR", folder.file("tmp")},
                 {"FAKE_XCRUN_PACKAGES", folder.file("packages")},
                 {"FAKE_XCRUN_HANG", folder.file("child.pid")},
                 {"FAKE_XCRUN_HANG_ONLY", "-importLocalizations"}})
            environment_.push_back(std::make_unique<ScopedEnvironment>(name, value));
        std::filesystem::create_directories(folder.file("tmp"));
        LocalizationRunner::Options options;
        options.xcrun = std::string(LUMO_SOURCE_DIR) + "/tests/fakes/fake-xcrun";
        options.timeout = 30;
        options.sleeper = &sleeper;
        LocalizationRunner::setShared(std::make_shared<const LocalizationRunner>(options));
        project =
            writeFile("Alpha/App.xcodeproj/project.pbxproj",
                      "// !$*UTF8*$!\n{\n\tdevelopmentRegion = en;\n\tknownRegions = (\n\t\ten, Base, de,\n"
                      "\t);\n\tPRODUCT_BUNDLE_IDENTIFIER = com.example.alpha;\n}\n");
        // writeFile returned the path of project.pbxproj, but the source is the bundle around it,
        // so only the part up to Alpha/App.xcodeproj is kept.
        project = std::filesystem::path(project).parent_path().string();
        writeFile("Alpha/Sources/App.swift", "let title = \"Hello\"\n");
        writeFile(
            "packages/de.xcloc/Localized Contents/de.xliff",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xliff xmlns=\"urn:oasis:names:tc:xliff:document:1.2\" version=\"1.2\">\n"
            "  <file original=\"Alpha/Localizable.xcstrings\" source-language=\"en\" target-language=\"de\" "
            "datatype=\"plaintext\">\n    <body>\n"
            "      <trans-unit id=\"Hello\" xml:space=\"preserve\">\n        <source>Hello</source>\n"
            "      </trans-unit>\n    </body>\n  </file>\n</xliff>\n");
    }
    // The model is closed first so that no import still uses the runner. Then the shared runner is
    // dropped, because its options point to this fixture's sleeper.
    ~ProjectImportModel() override {
        closeModel();
        LocalizationRunner::setShared(nullptr);
    }
    std::string childPid() const {
        std::ifstream file(folder.file("child.pid"));
        std::string pid;
        std::getline(file, pid);
        return pid;
    }

    std::string project;

private:
    std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

// An import cut midway would leave the project partly imported: closing lets a running one go on
// until it ends or reaches its timeout, which still ends a hung tool with its process group.
TEST_F(ProjectImportModel, ClosingTheWindowLetsARunningImportReachItsTimeout) {
    LocalizationRunner::Options options;
    options.xcrun = std::string(LUMO_SOURCE_DIR) + "/tests/fakes/fake-xcrun";
    options.timeout = 1;
    options.sleeper = &sleeper;
    LocalizationRunner::setShared(std::make_shared<const LocalizationRunner>(options));
    useCatalog("a", project);
    acceptDraftsOf("a", AppStringsSource::open(project, "a", {}, false), "de", {"Hello"});
    select("a");
    ASSERT_EQ(model().appText().passedStringDrafts().size(), 1u);
    model().appText().writeTranslations();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !childPid().empty(); }, 10'000));

    // The close waits out the timeout once: the stop keeps a second attempt from starting.
    const auto started = std::chrono::steady_clock::now();
    closeModel();
    const auto took = std::chrono::steady_clock::now() - started;
    // The clock starts once the child exists, so part of the 1 second timeout has already passed;
    // 900 ms allows for that. The 5 second ceiling leaves room for a slow machine.
    EXPECT_GE(took, std::chrono::milliseconds(900)) << "the running import was not cut";
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_TRUE(processEnded(std::stoi(childPid())));
    EXPECT_EQ(server->stringDrafts("a").size(), 1u) << "an import that didn't finish removes no draft";
}

// --- A slow project tool and a source chosen meanwhile ---

// Alpha's project as above, whose import no longer hangs. An xcodebuild action the test holds
// waits at a gate (a named pipe) until the test opens it; "xcrun.waiting" appears once it waits.
class GatedXcrunModel : public ProjectImportModel {
protected:
    // noHang is built after the base constructor has set FAKE_XCRUN_HANG, so its unset wins. It is
    // destroyed before environment_, so the values are restored in reverse order.
    GatedXcrunModel() : noHang("FAKE_XCRUN_HANG", std::nullopt), gate(folder.file("xcrun.gate")) {
        EXPECT_EQ(::mkfifo(gate.c_str(), 0600), 0);
        // The script looks for a file named hold plus its second argument, for example
        // hold-exportLocalizations. If it exists, the script creates xcrun.waiting and blocks on
        // the pipe until a line arrives. Then exec replaces the shell with the fake, passing the
        // arguments on unchanged.
        const std::string xcrun = writeFile(
            "gated-xcrun", "#!/bin/bash\nif [ -e '" + folder.file("hold") + "'\"$2\" ]; then\n  : > '" +
                               folder.file("xcrun.waiting") + "'\n  read -r _ < '" + gate + "'\nfi\nexec '" +
                               LUMO_SOURCE_DIR + "/tests/fakes/fake-xcrun' \"$@\"\n");
        std::filesystem::permissions(xcrun, std::filesystem::perms::owner_all);
        LocalizationRunner::Options options;
        options.xcrun = xcrun;
        options.timeout = 30;
        options.sleeper = &sleeper;
        LocalizationRunner::setShared(std::make_shared<const LocalizationRunner>(options));
    }
    // Holds the action ("-exportLocalizations", "-importLocalizations") at the gate from now on.
    void hold(const std::string& action) { writeFile("hold" + action, ""); }
    bool waits() const { return std::filesystem::exists(folder.file("xcrun.waiting")); }
    // Lets the waiting action go on, and every later one through at once.
    bool openGate() {
        // The hold files go first, so that an action started later finds none and doesn't stop at
        // a pipe with no writer.
        std::filesystem::remove_all(folder.file("hold-exportLocalizations"));
        std::filesystem::remove_all(folder.file("hold-importLocalizations"));
        int pipe = -1;
        // Opening a pipe for writing with O_NONBLOCK fails until a reader has it open. The script
        // creates its marker just before it opens the pipe, so the open is retried for up to 10
        // seconds while events keep running.
        if (!QTest::qWaitFor([&] { return (pipe = ::open(gate.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                             10'000))
            return false;
        const bool wrote = ::write(pipe, "go\n", 3) == 3;
        ::close(pipe);
        return wrote;
    }
    // Chooses Alpha's String Catalog while the held action waits, then lets it end.
    void chooseTheCatalogWhileItWaits() {
        // The old action must be waiting before the source changes, and the new source must be
        // loaded before the gate opens, so the old result is sure to come last. The second wait
        // watches the model's state instead of calling settle, as the held action can't finish
        // yet. A failed ASSERT returns only from this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return waits(); }, 10'000));
        model().appText().setStringCatalog(alphaCatalog);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                return model().catalogReady() && model().appText().catalog() &&
                       model().appText().catalog()->path() == alphaCatalog;
            },
            10'000));
        ASSERT_TRUE(openGate());
        settle();
    }

    ScopedEnvironment noHang;
    std::string gate;
};

// select doesn't fit here, since it would settle while the export is held. The apps are loaded
// first, and the hold is set just before the selection that starts the export.
TEST_F(GatedXcrunModel, TheSourceChosenWhileTheOldOneStillOpensIsTheOneKept) {
    useCatalog("a", project);
    model().reloadApps();
    settle();
    hold("-exportLocalizations");
    model().setSelectedAppID("a");
    chooseTheCatalogWhileItWaits();
    ASSERT_TRUE(model().appText().catalog()) << "the project's late export put nothing back";
    EXPECT_EQ(model().appText().catalog()->path(), alphaCatalog);
    EXPECT_FALSE(model().appText().catalogError());
    EXPECT_TRUE(model().catalogReady());
    EXPECT_EQ(server->appSetting("a", "stringCatalog"), alphaCatalog);
}

// Only the import is held, so opening the project runs through. The message still names
// App.xcodeproj, where the translation went, although the model shows the catalog by then;
// finishing the write must not switch the source back.
TEST_F(GatedXcrunModel, TheSourceChosenWhileTranslationsGoIntoTheOldOneIsTheOneKept) {
    useCatalog("a", project);
    acceptDraftsOf("a", AppStringsSource::open(project, "a", {}, false), "de", {"Hello"});
    select("a");
    ASSERT_EQ(model().appText().passedStringDrafts().size(), 1u);
    hold("-importLocalizations");
    model().appText().writeTranslations();
    chooseTheCatalogWhileItWaits();
    EXPECT_EQ(model().message(),
              "Wrote 1 translation into App.xcodeproj. Build the app in Xcode to include them.");
    ASSERT_TRUE(model().appText().catalog());
    EXPECT_EQ(model().appText().catalog()->path(), alphaCatalog) << "the written project is not put back";
    EXPECT_TRUE(model().catalogReady());
}

} // namespace
} // namespace lumo::testing
