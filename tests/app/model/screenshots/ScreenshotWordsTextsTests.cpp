// The words card's texts: the order of its languages, the state labels and each screenshot's
// place on its canvas.
#include "app/model/screenshots/ScreenshotWordsTexts.h"
#include "screenshots/ScreenshotBrief.h"
#include "screenshots/ScreenshotDevice.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace {

// A canvas of nullopt stands for a screenshot that names no canvas, which is a different case from
// naming an unknown one.
ScreenshotCopy::Item wordsItem(std::optional<std::string> canvas, std::string headline = "Hi") {
    ScreenshotCopy::Item item;
    item.headline = std::move(headline);
    item.canvas = std::move(canvas);
    return item;
}

} // namespace

TEST(ScreenshotWordsTexts, ListingLanguagesComeFirstThenOtherWordsSorted) {
    ScreenshotBrief brief;
    for (const char* locale : {"en-US", "fr-FR"}) {
        ScreenshotBrief::Language language;
        language.locale = locale;
        brief.languages.push_back(language);
    }
    ScreenshotCopy words;
    // The words overlap the brief in fr-FR, which must be listed once, in the brief's place. The
    // other two follow sorted, so de-DE comes before zh-Hans although it was added later.
    for (const char* locale : {"zh-Hans", "de-DE", "fr-FR"})
        words.sets[locale].locale = locale;
    EXPECT_EQ(ScreenshotWordsTexts::locales(brief, words),
              (std::vector<std::string>{"en-US", "fr-FR", "de-DE", "zh-Hans"}));
}

TEST(ScreenshotWordsTexts, StatesHaveLabelsAndTones) {
    // A state that isn't known gets the label of "missing" but the bad tone, so the two can still
    // be told apart.
    const struct {
        const char* state;
        PillText label;
    } cases[] = {
        {"approved", {"Approved", Tone::good}},   {"unreviewed", {"Waiting for review", Tone::okay}},
        {"flagged", {"Flagged", Tone::bad}},      {"stale", {"English changed", Tone::bad}},
        {"missing", {"Not written", Tone::none}}, {"odd", {"Not written", Tone::bad}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenshotWordsTexts::stateLabel(c.state), c.label) << c.state;
    ScreenshotCopy::Status approved, stale;
    approved.state = "approved";
    stale.state = "stale";
    EXPECT_EQ(ScreenshotWordsTexts::counter({approved, stale}), "1 of 2 approved");
}

TEST(ScreenshotWordsTexts, PlacesCountPerCanvasAndHeadlinesGoOnOneLine) {
    // The ids come from the catalog so that placeLine finds a label; the first and last device
    // must differ for the counts below to hold.
    const std::string iphone = ScreenshotDevice::all().front().id;
    const std::string ipad = ScreenshotDevice::all().back().id;
    const std::vector<ScreenshotCopy::Item> items{wordsItem(iphone),           wordsItem(ipad),
                                                  wordsItem(iphone),           wordsItem(std::nullopt),
                                                  wordsItem("no-such-canvas"), wordsItem(std::nullopt)};
    // Each canvas has its own count, kept across the items between: the iPhone items get 1 and 2
    // with the iPad's 1 in between. Items without a canvas share one count, 1 and 2, and the
    // unknown canvas is counted apart from them.
    EXPECT_EQ(ScreenshotWordsTexts::placeNumbers(items), (std::vector<int>{1, 1, 2, 1, 1, 2}));
    EXPECT_EQ(ScreenshotWordsTexts::placeLine(items[2], 2), ScreenshotDevice::all().front().label + " · 2");
    // An unknown canvas has no label, so the number stands alone.
    EXPECT_EQ(ScreenshotWordsTexts::placeLine(items[4], 1), "1");
    // A carriage return with its line feed becomes one space, not two, and the Unicode line
    // separator counts as a break as well.
    EXPECT_EQ(ScreenshotWordsTexts::oneLine("Plan\r\nyour\u2028day"), "Plan your day");
}
