// The text-space advice: sizes, line counts, notes and the balanced two-line break.
#include "screenshots/ScreenshotRenderer.h"
#include "screenshots/TextSpace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

TextSpace advice(const std::string& headline, std::optional<std::string> subheadline = std::nullopt,
                 int64_t width = 1290, int64_t height = 2796, const std::string& locale = "en-US") {
    return TextSpace::advise(headline, subheadline, locale, 0.86, 0.045, width, height, ScreenshotStyle{}, 3);
}

TEST(TextSpace, SizesFollowTheCanvas) {
    const auto portrait = advice("Plan your day", "All in one place");
    EXPECT_EQ(portrait.headlineSize, 110);
    EXPECT_EQ(portrait.subheadlineSize, 46);
    EXPECT_EQ(portrait.boxWidth, 1109);
    EXPECT_EQ(portrait.headlineLines, 1);
    EXPECT_EQ(portrait.subheadlineLines, 1);
    EXPECT_TRUE(portrait.notes.empty());
    EXPECT_EQ(portrait.screenCanStartAt, static_cast<int64_t>(2 * 0.045 * 2796 + portrait.textHeight));
    EXPECT_EQ(portrait.typography,
              "System font (SF Pro; the script's system font for other alphabets), centered. Headline bold, line "
              "height 0.95×. Subheadline medium, line height 1.05×, 0.35× the headline size above it. Sizes in pixels.");
    // A landscape canvas without layout sets the headline as the drawing does: 0.062 of the height.
    EXPECT_EQ(advice("Plan your day", std::nullopt, 2622, 1206).headlineSize, 75);
    EXPECT_EQ(ScreenshotRenderer::framedHeadlineSize(ScreenshotStyle{}, 2622, 1206), 0.062 * 1206);

    const auto bare = advice("Plan your day", "");
    EXPECT_EQ(bare.subheadlineLines, 0);
    EXPECT_EQ(bare.subheadlineSize, 46);
    EXPECT_LT(bare.textHeight, portrait.textHeight);
}

TEST(TextSpace, NotesNameLongAndTooManyLines) {
    const std::string fortyOne(41, 'a');
    const auto longWord = advice(fortyOne);
    EXPECT_NE(std::find(longWord.notes.begin(), longWord.notes.end(),
                        "Headline is 41 characters; under about 30 reads best at App Store thumbnail size."),
              longWord.notes.end());
    EXPECT_NE(std::find(longWord.notes.begin(), longWord.notes.end(),
                        "\"" + fortyOne + "\" is too long for one line at this size."),
              longWord.notes.end());
    const auto forty = advice("Plan your week and your day in one place"); // 40 characters
    for (const auto& note : forty.notes) EXPECT_EQ(note.rfind("Headline is", 0), std::string::npos) << note;
}

TEST(TextSpace, LineLimitAndEmptySpaceForTheScreen) {
    const auto four = advice("Plan every day of the week with calm and clarity and joy for all");
    EXPECT_EQ(four.headlineLines, 4);
    EXPECT_EQ(four.notes.front(), "Headline needs 4 lines at this size; shorten it or allow a smaller size.");
    const auto three = advice("Plan every day of the week with calm and clarity");
    EXPECT_EQ(three.headlineLines, 3);
    EXPECT_FALSE(three.suggestedHeadline);
    EXPECT_EQ(three.notes, std::vector<std::string>{
                               "Headline is 48 characters; under about 30 reads best at App Store thumbnail size."});
    const std::string many = "Plan every day of the week with calm and clarity and joy for all of us ";
    const auto tall = advice(many + many + many, many + many, 1000, 1000);
    EXPECT_EQ(tall.leftForScreen, 0);
    EXPECT_GT(tall.screenCanStartAt, 1000);
}

TEST(TextSpace, UnevenTwoLineWrapsGetABalancedBreak) {
    const ScreenshotStyle style;
    const std::string headline = "Keep every note in sync on all devices";
    const double size = 100;
    const double box = TextSpace::lineWidth("Keep every note in sync on all", style, false, size) + 1;
    const auto balanced = TextSpace::balancedBreak(headline, style, false, "en-US", box, size);
    ASSERT_TRUE(balanced);
    EXPECT_EQ(balanced->find('\n'), std::string("Keep every note in").size()) << *balanced;
    EXPECT_FALSE(TextSpace::balancedBreak("Keep every note in\nsync", style, false, "en-US", box, size));
    EXPECT_FALSE(TextSpace::balancedBreak(headline, style, false, "ja", box, size));
    EXPECT_FALSE(TextSpace::balancedBreak("Keep every note in sync", style, false, "en-US",
                                          TextSpace::lineWidth("Keep every", style, false, size) + 1, size));
}

TEST(TextSpace, JSONLeavesOutAnAbsentSuggestion) {
    auto space = advice("Plan your day");
    EXPECT_FALSE(space.toJSON().contains("suggestedHeadline"));
    space.suggestedHeadline = "Plan\nyour day";
    EXPECT_EQ(TextSpace::fromJSON(space.toJSON()), space);
}

} // namespace
} // namespace lumo
