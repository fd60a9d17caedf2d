/*
 * Checks which stored screenshot copy is counted as an app's words to translate. Copy is saved per
 * locale, the set is picked by the app's primary locale, and the resulting headline and
 * subheadline pairs are handed to the work size. Having no usable set gives no words, not an
 * error.
 */
#include "apptext/WorkSize.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotWorkWords.h"
#include "store/StoreFixture.h"
#include "store/TrackedApp.h"

namespace lumo {
namespace {

ScreenshotCopy::LocaleSet workWordsSet(const std::string& locale, std::vector<ScreenshotCopy::Item> items) {
    ScreenshotCopy::LocaleSet set;
    set.locale = locale;
    set.items = std::move(items);
    set.author = "writer";
    set.createdAt = 1'700'000'000;
    return set;
}

class ScreenshotWorkWords : public testing::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        addApp("app-1");
        app = *store->app("app-1");
    }

    void saveWords(std::initializer_list<ScreenshotCopy::LocaleSet> sets) {
        // Sets are keyed by their own locale, and `emplace` keeps the first if two share one.
        ScreenshotCopy copy;
        for (const auto& set : sets)
            copy.sets.emplace(set.locale, set);
        ScreenshotCopy::save(copy, app.id, *store, 1);
    }

    // A copy, so changing its primary locale in a test stays in memory and leaves the stored app
    // as it was.
    TrackedApp app;
};

TEST_F(ScreenshotWorkWords, TakeTheMainLanguagesSetElseOneOfItsCatalogLanguage) {
    const ScreenshotCopy::LocaleSet german = workWordsSet("de", {{"Gewohnheiten planen", "Jeden Tag", {}, {}}});
    const ScreenshotCopy::LocaleSet french = workWordsSet("fr-FR", {{"Planifier", {}, {}, {}}});
    const ScreenshotCopy::LocaleSet english =
        workWordsSet("en-US", {{"Track every habit", "Simple", "ignored", "iphone"}, {"Done", {}, {}, {}}});

    EXPECT_EQ(screenshotWorkWords(app, *store), std::nullopt) << "no words stored";
    saveWords({german, french, english});
    // Only headline and subheadline are carried over. The item's third field is dropped, and being
    // tied to one device doesn't exclude it.
    EXPECT_EQ(screenshotWorkWords(app, *store),
              (WorkSize::ScreenshotWords{{"Track every habit", "Simple"}, {"Done", std::nullopt}}));

    app.primaryLocale = "de-DE";
    EXPECT_EQ(screenshotWorkWords(app, *store), (WorkSize::ScreenshotWords{{"Gewohnheiten planen", "Jeden Tag"}}))
        << "de-DE has the catalog language de";
    // No Spanish set is stored, and none of the other languages is used in its place.
    app.primaryLocale = "es-ES";
    EXPECT_EQ(screenshotWorkWords(app, *store), std::nullopt);

    // Writes cut-off JSON straight into the setting, which saving through ScreenshotCopy wouldn't
    // produce.
    store->setAppSetting(app.id, ScreenshotCopy::settingKey, "{\"sets\":", 2);
    app.primaryLocale = "en-US";
    EXPECT_EQ(screenshotWorkWords(app, *store), std::nullopt) << "unreadable words count as none";
}

TEST_F(ScreenshotWorkWords, AreCountedByTheWorkSize) {
    saveWords({workWordsSet("en-US", {{"Track every habit", "Simple", {}, {}}, {"\u2605", {}, {}, {}}})});
    const auto loaded = WorkSize::load(app, *store, {}, nullptr, std::nullopt, screenshotWorkWords(app, *store));
    // "Track every habit" is 3 words and "Simple" 1, which makes the 4. The lone star adds no
    // word.
    EXPECT_EQ(loaded.size.store, (std::vector<WorkSize::Part>{{"Screenshot words", 4, 2}}));
}

} // namespace
} // namespace lumo
