/*
 * Checks the estimate of how much text an app has to translate. WorkSize::load gathers a string
 * catalog, stored settings, live reads, code hints and screenshot words into a size, which
 * summary() turns into lines and toJSON() and fromJSON() carry to JSON and back. The load tests
 * use a fixture with a fresh store in a temporary folder, while the others call build() or fill a
 * WorkSize by hand. The main summary tests run under a fixed ICU locale, because digit grouping
 * follows it.
 */
#include "apptext/WorkSize.h"
#include "fakes/ManualClock.h"
#include "fakes/TempFolder.h"
#include "store/LumoStore.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>
#include <unicode/locid.h>

using lumo::WorkSize;
using Part = lumo::WorkSize::Part;
using Example = lumo::AppTextHints::Example;

namespace {

// Done, Good morning and Save photo make 5 words in 3 texts; the bare placeholder has no letter
// and isn't counted. German lacks all but Done, which leaves 4 words to translate.
const char* const workCatalog = R"({
  "sourceLanguage" : "en",
  "strings" : {
    "%@" : {

    },
    "Done" : {
      "localizations" : {
        "de" : {
          "stringUnit" : {
            "state" : "translated",
            "value" : "Fertig"
          }
        }
      }
    },
    "Good morning" : {

    },
    "Save photo" : {

    }
  },
  "version" : "1.0"
}
)";

// Member order matters: the store is built from temp and clock, so both must be declared before
// it, and it is destroyed before either of them.
class WorkSizeLoad : public ::testing::Test {
protected:
    WorkSizeLoad() {
        app.id = "app-1";
        app.name = "Photo Diary";
        app.primaryLocale = "en-US";
        store.saveApp(app);
    }

    // Files the value under app.id, which the constructor has set by the time a test calls this.
    void setting(const std::string& key, const std::string& value) { store.setAppSetting(app.id, key, value, 1); }

    lumo::testing::TempFolder temp;
    lumo::testing::ManualClock clock;
    lumo::LumoStore store{temp.file("Lumo.sqlite"), clock};
    lumo::TrackedApp app;
};

TEST_F(WorkSizeLoad, CountsEveryPartFromTheStoredInputs) {
    const std::string catalog = temp.file("Localizable.xcstrings");
    std::ofstream(catalog) << workCatalog;
    setting("stringCatalog", catalog);
    // The German entry comes first on purpose: the counts must come from en-US, the app's primary
    // locale. The promotional text is stars alone and gives no part, and blank pieces between
    // commas are dropped, leaving 3 keywords.
    setting("listingSnapshot", R"([{"locale":"de-DE","name":"Fotos"},
        {"locale":"en-US","name":"Photo Diary","description":"Keep a diary of photos.","promotionalText":"\u2605\u2605",
         "keywords":"photo, ,diary,,journal , "}])");
    // One line accepts a hint by file and line, the other by its text. They match "Kept text" and
    // "Done", hence keptInEnglish is 2.
    setting("acceptedTextHints", "A.swift:2\nDone\n");
    app.ascID = "123";
    WorkSize::LiveReads live;
    // A failing live read must not fail the load: the listing figures below come from the stored
    // snapshot instead.
    live.listing = []() -> std::vector<lumo::ListingText> { throw std::runtime_error("offline"); };
    // The first purchase counts its en-US texts, 2 + 3 words. The second has no English and counts
    // what it has, 1 word. The third has no texts and is no item, so the part is 6 words in 2
    // items.
    live.purchases = [] {
        return std::vector<WorkSize::PurchaseTexts>{
            {{"de-DE", "Jahresabo", "Ein Jahr"}, {"en-US", "Yearly pass", "One full year"}}, {{"fr-FR", "Mois", {}}}, {}};
    };
    // "Good morning" is already in the catalog, so it isn't counted again as hard-coded. "Tap to
    // start now" appears on two lines but counts once: 4 words in 1 text.
    lumo::AppTextHints::Check hints{{{"A.swift", 1, "Good morning"},
                                     {"A.swift", 2, "Kept text"},
                                     {"A.swift", 3, "Done"},
                                     {"A.swift", 4, "Tap to start now"},
                                     {"A.swift", 5, "Tap to start now"}},
                                    true,
                                    {}};
    const WorkSize::ScreenshotWords shots{{"Track every habit", "Simple"}, {"\u2605", {}}};

    const auto loaded = WorkSize::load(app, store, live, nullptr, hints, shots);
    ASSERT_NE(loaded.strings, nullptr);
    EXPECT_EQ(loaded.strings->path(), catalog);
    EXPECT_EQ(loaded.size.appText, (Part{"App text Xcode extracts", 5, 3}));
    EXPECT_EQ(loaded.size.hardCoded, (Part{"Text in the code (needs a code change)", 4, 1}));
    EXPECT_EQ(loaded.size.keptInEnglish, 2);
    EXPECT_EQ(loaded.size.store, (std::vector<Part>{{"Name and subtitle", 2, 1},
                                                    {"Description", 5, 1},
                                                    {"In-app purchases", 6, 2},
                                                    {"Screenshot words", 4, 2}}));
    EXPECT_EQ(loaded.size.keywords, 3);
    EXPECT_EQ(loaded.size.languages, (std::vector<WorkSize::Language>{{"de", 4}}));
    // 5 words from the catalog, 4 from the code and 2 + 5 + 6 + 4 from the store parts. Keywords
    // and texts kept in English stay out of the sum.
    EXPECT_EQ(loaded.size.words(), 26);
    EXPECT_EQ(WorkSize::fromJSON(loaded.size.toJSON()), loaded.size);
}

TEST_F(WorkSizeLoad, WithoutSourcesOnlyWhatIsGivenCounts) {
    const auto bare = WorkSize::load(app, store, {}, nullptr, std::nullopt, std::nullopt);
    EXPECT_EQ(bare.size, WorkSize{});
    EXPECT_EQ(bare.strings, nullptr);
    EXPECT_FALSE(bare.hints);

    setting("stringCatalog", temp.file("gone.xcstrings"));
    // The false marks the project as unscanned, so its hint must not turn into a hardCoded part,
    // not even one of zero words.
    const auto unscanned = WorkSize::load(app, store, {}, nullptr, lumo::AppTextHints::Check{{{"A.swift", 1, "Shown"}}, false, {}},
                                          WorkSize::ScreenshotWords{});
    WorkSize unopened;
    unopened.unopenedSource = temp.file("gone.xcstrings");
    EXPECT_EQ(unscanned.size, unopened) << "an unreadable catalog, an unscanned project, a set without items";
    EXPECT_EQ(
        unscanned.size.summary().at(1),
        "- App text: Lumo couldn't open " + temp.file("gone.xcstrings") +
            ", so the app's own text isn't counted. Call app_text_status to see why, or set_string_catalog "
            "to choose another .xcodeproj or .xcstrings.");
    EXPECT_EQ(WorkSize::fromJSON(unscanned.size.toJSON()), unscanned.size);
}

TEST(WorkSizeBuild, ListingPartsFollowTheirFields) {
    lumo::ListingText listing;
    listing.locale = "en-US";
    listing.description = "";
    // The name part is expected even with no name or subtitle set, whereas an empty description
    // gives no part at all.
    EXPECT_EQ(WorkSize::build(nullptr, std::nullopt, {}, listing, {}, std::nullopt, {}).store,
              (std::vector<Part>{{"Name and subtitle", 0, 0}}));
    listing.subtitle = "";
    listing.whatsNew = "Faster sync";
    EXPECT_EQ(WorkSize::build(nullptr, std::nullopt, {}, listing, {{{"de-DE", "123", {}}}}, std::nullopt, {}).store,
              (std::vector<Part>{{"Name and subtitle", 0, 1}, {"What's New", 2, 1}}))
        << "a present empty field counts as an item; purchases without letters give no part";
}

// The user's locale for one test: the summary groups digits after it.
class EnglishLocale {
public:
    // The old default is copied into saved_ before the body replaces it.
    EnglishLocale() : saved_(icu::Locale::getDefault()) { setDefault(icu::Locale("en_US")); }
    // ICU's default locale belongs to the whole process, so it is put back even when a test
    // returns early.
    ~EnglishLocale() { setDefault(saved_); }

private:
    static void setDefault(const icu::Locale& locale) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
    }
    icu::Locale saved_;
};

TEST(WorkSizeSummary, WritesTheLinesAgentsRead) {
    const EnglishLocale english;
    WorkSize size;
    size.appText = Part{"App text Xcode extracts", 1234, 310};
    size.hardCoded = Part{"Text in the code (needs a code change)", 85, 12};
    size.keptInEnglish = 2;
    // With the 1,234 and 85 words above, these make the total: 1234 + 85 + 5 + 420 + 36 = 1780.
    size.store = {{"Name and subtitle", 5, 2}, {"Description", 420, 1}, {"In-app purchases", 36, 3}};
    size.keywords = 14;
    // French has nothing left to translate, so the summary's language line leaves it out.
    size.languages = {{"de", 1234}, {"fr", 0}, {"ja", 600}};
    // Each thread keeps the number format of the locale its first count met; a thread of its own
    // meets this test's locale whatever ran before on the test's thread.
    const auto summary = std::async(std::launch::async, [&size] { return size.summary(); }).get();
    EXPECT_EQ(summary,
              (std::vector<std::string>{
                  "About 1,780 words per language (counted in the source language; a translation is about the same "
                  "size).",
                  "- App text Xcode extracts: 1,234 words in 310 texts. Agents can translate these now.",
                  "- Text in the code (needs a code change): 85 words in 12 texts. These show in English in every "
                  "language until the code is changed (get_code_fix_brief).",
                  "- 2 texts kept in English on purpose (not counted).",
                  "- Name and subtitle: 5 words",
                  "- Description: 420 words",
                  "- In-app purchases: 36 words",
                  "- Keywords: 14 terms, researched per country rather than translated (not counted).",
                  "App text still to translate: de 1,234, ja 600 words.",
                  "Word counts are estimates: the code check can miss text or list text that never shows."}));

    // Words are grouped; counts of texts and terms never are.
    WorkSize large;
    large.appText = Part{"App text Xcode extracts", 25'000, 1234};
    large.hardCoded = Part{"Text in the code (needs a code change)", 4'321, 1500};
    large.keptInEnglish = 1200;
    large.keywords = 1100;
    // std::launch::async forces a new thread; the default policy may run the lambda on the calling
    // one. Capturing by reference is fine because get() waits for the result while large is still
    // in scope.
    const auto largeSummary = std::async(std::launch::async, [&large] { return large.summary(); }).get();
    // Compares the four lines between the total and the closing note.
    EXPECT_EQ(std::vector<std::string>(largeSummary.begin() + 1, largeSummary.begin() + 5),
              (std::vector<std::string>{
                  "- App text Xcode extracts: 25,000 words in 1234 texts. Agents can translate these now.",
                  "- Text in the code (needs a code change): 4,321 words in 1500 texts. These show in English in "
                  "every language until the code is changed (get_code_fix_brief).",
                  "- 1200 texts kept in English on purpose (not counted).",
                  "- Keywords: 1100 terms, researched per country rather than translated (not counted)."}));

    // Parts, languages and kept texts that are present but zero get no line. The absent appText
    // does get one, which says why nothing is counted.
    WorkSize empty;
    empty.hardCoded = Part{"Text in the code (needs a code change)", 0, 0};
    empty.languages = {{"de", 0}};
    empty.keptInEnglish = 0;
    EXPECT_EQ(empty.summary(),
              (std::vector<std::string>{
                  "About 0 words per language (counted in the source language; a translation is about the same "
                  "size).",
                  "- App text: no Xcode project or String Catalog chosen yet, so the app's own text isn't counted.",
                  "Word counts are estimates: the code check can miss text or list text that never shows."}));
}

TEST(WorkSizeJSON, RequiresItsFourFieldsAndIgnoresUnknownKeys) {
    // appText and hardCoded are absent here and stay unset after reading, and the unknown "x" is
    // skipped.
    const auto json = nlohmann::json::parse(
        R"({"keptInEnglish":1,"store":[{"name":"Description","words":3,"items":1}],"keywords":2,"languages":[],"x":1})");
    WorkSize expected;
    expected.keptInEnglish = 1;
    expected.store = {{"Description", 3, 1}};
    expected.keywords = 2;
    EXPECT_EQ(WorkSize::fromJSON(json), expected);
    // The same object without languages must be refused, even though an empty list is accepted
    // above.
    EXPECT_THROW(WorkSize::fromJSON(nlohmann::json::parse(R"({"keptInEnglish":1,"store":[],"keywords":2})")),
                 std::exception);
}

} // namespace
