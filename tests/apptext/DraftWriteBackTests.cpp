/*
 * Tests what happens to translation drafts once they are accepted: StringCatalog::writeDrafts puts
 * them into the catalog file, and removeWrittenStringDrafts then clears them from the store.
 * DraftWriteBack keeps a catalog opened at the start and a snapshot for each draft made through
 * accepted(). Its tests then change the draft, the file or the path, and expect a reason per draft
 * in place of a write. WrittenDraftRemoval works on the store alone, with drafts, reviews and
 * snapshots that must go or stay together.
 */
#include "apptext/AppStrings.h"
#include "apptext/AppTextDraftSource.h"
#include "apptext/AppTextWriteReport.h"
#include "apptext/CatalogTestFolder.h"
#include "apptext/StringCatalog.h"
#include "base/LumoError.h"
#include "store/StoreFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using lumo::AppStrings;
using lumo::AppTextDraftSource;
using lumo::AppTextWriteResult;
using lumo::Review;
using lumo::StringCatalog;
using lumo::StringDraft;

namespace {

// Each key serves a case: "Hello %@" has a placeholder to lose, "Photos" has variations in the
// source language, and "Save" is the plain one that can be written. Tests below search for the
// source language line and the empty "Save" entry letter by letter, so a change of spacing here
// makes their find fail and replace throw.
const char* const writeBackCatalog = R"({
  "sourceLanguage" : "en",
  "strings" : {
    "Hello %@" : {

    },
    "Photos" : {
      "localizations" : {
        "en" : {
          "variations" : {

          }
        }
      }
    },
    "Save" : {

    }
  }
}
)";

// Both messages are spelled out, so a change in their wording fails the tests; the other fixed
// reasons are mostly compared through StringCatalog's constants.
constexpr const char* needsFreshCheck =
    "This draft needs a fresh source check. Ask your agent to submit it again.";
constexpr const char* differentSource =
    "This draft belongs to a different source. Ask your agent for a new draft.";

// Holds the catalog as it was at the start of a test. shown is not reopened when a test rewrites
// the file, which is how a draft and its source are made to drift apart. sources is keyed by
// language and key, so a second accepted() for the same pair replaces the first snapshot.
class DraftWriteBack : public lumo::testing::CatalogTestFolder {
protected:
    // The base comes first: it points the cache folder, where catalog locks live, into the
    // temporary folder before a catalog is opened.
    void SetUp() override {
        CatalogTestFolder::SetUp();
        path = write("Localizable.xcstrings", writeBackCatalog);
        shown = StringCatalog::open(path);
    }

    // A draft with its snapshot taken against the catalog as shown.
    StringDraft accepted(const std::string& language, const std::string& key, const std::string& value,
                         std::optional<std::string> meaning = "meaning") {
        StringDraft draft{language, key, value, std::move(meaning), "claude"};
        // A key the catalog doesn't have gets no snapshot, but its draft is still returned.
        if (const auto entry = shown->entry(key, language))
            sources[AppTextDraftSource::settingKey(language, key)] =
                AppTextDraftSource::make(*shown, *entry, draft);
        return draft;
    }

    std::string path;
    std::shared_ptr<const StringCatalog> shown;
    std::map<std::string, AppTextDraftSource> sources;
};

} // namespace

TEST_F(DraftWriteBack, WritesAndVerifiesTheDraftsThatStillMatch) {
    const auto drafts =
        std::vector<StringDraft>{accepted("fr", "Save", "Enregistrer"), accepted("de", "Save", "Sichern")};
    const auto report = shown->writeDrafts(drafts, sources, "app");
    // The results come back by language, de before fr, although the drafts went in the other way
    // round. An empty problem means the draft was written.
    EXPECT_EQ(report.results,
              (std::vector<AppTextWriteResult>{{"de", "Save", std::nullopt}, {"fr", "Save", std::nullopt}}));
    EXPECT_EQ(report.catalog->translation("Save", "fr"),
              (AppStrings::Translation{"Enregistrer", "translated"}));
    // Opening the file again shows that the translation reached the disk and not just the returned
    // catalog.
    EXPECT_EQ(StringCatalog::open(path)->translation("Save", "de"),
              (AppStrings::Translation{"Sichern", "translated"}));
}

TEST_F(DraftWriteBack, RefusesEveryDraftThatNoLongerMatches) {
    std::vector<StringDraft> drafts;
    drafts.push_back(accepted("fr", "Hello %@", "Bonjour"));               // placeholder dropped
    drafts.push_back(accepted("fr", "Save", "Enregistrer", " \n "));       // no meaning
    drafts.push_back(accepted("en", "Save", "Save"));                      // the source language
    drafts.push_back(accepted("de", "Photos", "Fotos"));                   // plural forms
    drafts.push_back(StringDraft{"ja", "Save", "保存", "Save", "claude"}); // never snapshotted
    // The snapshot is taken for "Salva" and the value changed afterwards, so the two no longer
    // agree.
    StringDraft edited = accepted("it", "Save", "Salva");
    edited.value = "Salvare";
    drafts.push_back(edited);
    // Here the translation stays the same and only its English meaning changes, which must also
    // make the snapshot stale.
    StringDraft reworded = accepted("es", "Save", "Guardar", "Keep");
    reworded.backTranslation = "Store";
    drafts.push_back(reworded);
    drafts.push_back(StringDraft{"en", "Gone", "x", std::nullopt, "claude"}); // the source language wins
    const std::string before = contents(path);

    const auto report = shown->writeDrafts(drafts, sources, "app");
    // Within a language the order of the input is kept: "Save" was added before "Gone" and stays
    // ahead of it. The placeholder message ends after "vs " because "Bonjour" has no placeholder
    // to name.
    EXPECT_EQ(report.results, (std::vector<AppTextWriteResult>{
                                  {"de", "Photos", StringCatalog::variationsReason},
                                  {"en", "Save", StringCatalog::sourceLanguageReason},
                                  {"en", "Gone", StringCatalog::sourceLanguageReason},
                                  {"es", "Save", needsFreshCheck},
                                  {"fr", "Hello %@", "placeholders differ: %@ vs "},
                                  {"fr", "Save", "The English meaning is missing. Ask your agent to add it."},
                                  {"it", "Save", needsFreshCheck},
                                  {"ja", "Save", needsFreshCheck},
                              }));
    EXPECT_EQ(contents(path), before); // nothing to write: the file is left alone
    EXPECT_EQ(report.catalog->path(), path);
}

TEST_F(DraftWriteBack, RefusesDraftsMadeAgainstAnotherSource) {
    const StringDraft draft = accepted("fr", "Save", "Enregistrer");
    // The copy has the same bytes, so the path alone makes it a different source.
    std::filesystem::copy_file(path, temp.file("Moved.xcstrings"));
    const auto moved = StringCatalog::open(temp.file("Moved.xcstrings"));
    EXPECT_EQ(moved->writeDrafts({draft}, sources, "app").results,
              (std::vector<AppTextWriteResult>{{"fr", "Save", differentSource}}));

    std::string german = writeBackCatalog;
    // 23 is the length of the text being replaced: 16 for the quoted key, 3 for the separator and
    // 4 for the quoted "en".
    german.replace(german.find("\"sourceLanguage\" : \"en\""), 23, "\"sourceLanguage\" : \"de\"");
    write("Localizable.xcstrings", german);
    // shown still says English, so this refusal shows that writeDrafts reads the file again and
    // doesn't rely on what it holds.
    EXPECT_EQ(shown->writeDrafts({draft}, sources, "app").results,
              (std::vector<AppTextWriteResult>{{"fr", "Save", differentSource}}));

    std::string reworded = writeBackCatalog;
    const std::string save = "\"Save\" : {\n\n    }";
    // Path and source language match again, but "Save" now has its own English text, "Save all".
    // That gives a reason of its own, apart from a different source.
    reworded.replace(
        reworded.find(save), save.size(),
        "\"Save\" : {\n      \"localizations\" : {\n        \"en\" : {\n          \"stringUnit\" : {\n"
        "            \"state\" : \"new\",\n            \"value\" : \"Save all\"\n          }\n        }\n"
        "      }\n    }");
    write("Localizable.xcstrings", reworded);
    EXPECT_EQ(shown->writeDrafts({draft}, sources, "app").results,
              (std::vector<AppTextWriteResult>{{"fr", "Save", StringCatalog::sourceChangedReason}}));
    EXPECT_EQ(contents(path), reworded);
}

TEST_F(DraftWriteBack, ReportsAFailedWriteOnEveryDraftItTouched) {
    // The catalog is read through a link that leads out of its folder: it can be read, not written.
    std::filesystem::create_directories(temp.path() / "project");
    std::filesystem::create_symlink(path, temp.path() / "project" / "Linked.xcstrings");
    const auto linked = StringCatalog::open(temp.file("project/Linked.xcstrings"));
    // accepted() takes its snapshots from shown. Taken against the link's target, the draft would
    // be refused for its path before the write was tried.
    shown = linked;
    const StringDraft draft = accepted("fr", "Save", "Enregistrer");

    const auto report = linked->writeDrafts({draft, accepted("en", "Save", "Save")}, sources, "app");
    ASSERT_EQ(report.results.size(), 2u);
    // A draft refused before the write keeps its own reason; the write's error goes to the draft
    // that was due to be written.
    EXPECT_EQ(report.results[0], (AppTextWriteResult{"en", "Save", StringCatalog::sourceLanguageReason}));
    EXPECT_EQ(report.results[1].key, "Save");
    EXPECT_NE(report.results[1].problem.value_or("").find("is a symbolic link to"), std::string::npos);
    EXPECT_EQ(report.catalog->translation("Save", "fr"), std::nullopt);
    EXPECT_EQ(contents(path), writeBackCatalog);
}

TEST_F(DraftWriteBack, ThrowsOnlyWhenTheSourceCannotBeRead) {
    const StringDraft draft = accepted("fr", "Save", "Enregistrer");
    std::filesystem::remove(path);
    EXPECT_THROW(shown->writeDrafts({draft}, sources, "app"), lumo::LumoError);
}

namespace {

// Fills a store with two French drafts, a snapshot for each and three reviews. The German review
// has the same key as the draft being removed, so a removal that ignored the language would show.
class WrittenDraftRemoval : public lumo::testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app");
        store->saveStringDrafts("app", "fr", {draft, other});
        for (const auto& subject : {Review::stringSubject("fr", "Save"), Review::stringSubject("fr", "Open"),
                                    Review::stringSubject("de", "Save")})
            store->saveReview(Review{"app", subject, "gemini", "ok", std::nullopt, std::nullopt, 1});
        for (const auto& key :
             {AppTextDraftSource::settingKey("fr", "Save"), AppTextDraftSource::settingKey("fr", "Open")})
            store->setAppSetting("app", key, "{}", 1);
    }

    std::vector<std::string> subjects() {
        std::vector<std::string> found;
        for (const auto& review : store->reviews("app"))
            found.push_back(review.subject);
        // Sorted so that the tests don't depend on the order in which the store returns reviews.
        std::sort(found.begin(), found.end());
        return found;
    }

    StringDraft draft{"fr", "Save", "Enregistrer", "Save", "claude"};
    StringDraft other{"fr", "Open", "Ouvrir", "Open", "claude"};
};

} // namespace

TEST_F(WrittenDraftRemoval, RemovesTheDraftWithItsReviewsAndSnapshot) {
    EXPECT_TRUE(lumo::removeWrittenStringDrafts(*store, "app", draft));
    EXPECT_EQ(store->stringDrafts("app"), std::vector<StringDraft>{other});
    EXPECT_EQ(subjects(), (std::vector<std::string>{"string:de|Save", "string:fr|Open"}));
    EXPECT_EQ(store->appSetting("app", AppTextDraftSource::settingKey("fr", "Save")), std::nullopt);
    EXPECT_EQ(store->appSetting("app", AppTextDraftSource::settingKey("fr", "Open")), "{}");
    EXPECT_FALSE(lumo::removeWrittenStringDrafts(*store, "app", draft)); // gone already
}

TEST_F(WrittenDraftRemoval, KeepsADraftThatChangedMeanwhile) {
    // Each differs from the stored draft in one field, so the removal has to compare the whole
    // draft and not just language and key.
    for (auto changed : {StringDraft{"fr", "Save", "Sauver", "Save", "claude"},
                         StringDraft{"fr", "Save", "Enregistrer", std::nullopt, "claude"},
                         StringDraft{"fr", "Save", "Enregistrer", "Save", "codex"}}) {
        EXPECT_FALSE(lumo::removeWrittenStringDrafts(*store, "app", changed));
    }
    EXPECT_EQ(store->stringDrafts("app", "fr").size(), 2u);
    EXPECT_EQ(subjects().size(), 3u);
    EXPECT_EQ(store->appSetting("app", AppTextDraftSource::settingKey("fr", "Save")), "{}");
}
