// Text layout with the pinned fonts: colours, fonts, the text block, breaks, hyphens and fitting.
#include "CaptureImages.h"
#include "ScreenshotPainting.h"
#include "PinnedFonts.h"
#include "ScreenshotText.h"
#include "fakes/TempFolder.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Leaving out the subheadline gives nullopt, while passing "" gives a present but empty one. The
// block test needs both forms, because the layout has to treat the empty one as absent.
ScreenshotShot headlineShot(const std::string& headline, std::optional<std::string> subheadline = std::nullopt) {
    ScreenshotShot shot;
    shot.headline = headline;
    shot.subheadline = std::move(subheadline);
    return shot;
}

TEST(ScreenshotText, ColorsReadSixHexDigitsOnly) {
    const RGBColor teal{14.0 / 255, 59.0 / 255, 55.0 / 255};
    // The accepted spellings differ in case, in the optional hash and in the blanks around them.
    // Spaces, a tab and the two no-break spaces are trimmed. The value is each byte over 255, so
    // 0E, 3B and 37 give 14, 59 and 55.
    for (const std::string text : {"#0e3b37", "0E3B37", "  #0E3B37\t", "\u00A0#0E3B37\u202F"}) EXPECT_EQ(ScreenshotText::color(text), teal) << text;
    // Three-digit and eight-digit forms are refused, not expanded or cut. A leading newline also
    // makes the text unreadable, so trimming covers blanks within a line but not line breaks.
    for (const std::string text : {"#FFF", "#FF0000FF", "red", "", "#", "#GG0000", "\n0E3B37"})
        EXPECT_FALSE(ScreenshotText::color(text)) << text;
}

TEST(ScreenshotText, SerifCascadesByLocaleAndOtherFontsFallBackToBoldSystem) {
    ScreenshotStyle style;
    style.headlineFont = "serif";
    const auto hongKong = ScreenshotText::headlineFont(style, "zh-HK", 100);
    EXPECT_NE(hongKong.families.find("Noto Serif CJK TC"), std::string::npos);
    EXPECT_EQ(hongKong.weight, PANGO_WEIGHT_NORMAL);
    EXPECT_EQ(hongKong.variations, "opsz=256");
    EXPECT_NE(ScreenshotText::headlineFont(style, "zh-Hans", 100).families.find("Noto Serif CJK SC"), std::string::npos);
    EXPECT_EQ(ScreenshotText::headlineFont(style, "en-US", 100).families.find("Noto Serif CJK"), std::string::npos);
    // A font name other than the known ones is not looked up on the machine. It falls back to the
    // bold system list, and the rfind with position 0 below checks that the list starts with
    // Inter.
    style.headlineFont = "Georgia";
    const auto named = ScreenshotText::headlineFont(style, "en-US", 100);
    EXPECT_EQ(named.weight, PANGO_WEIGHT_BOLD);
    EXPECT_EQ(named.families.rfind("Inter", 0), 0u);
}

TEST(ScreenshotText, PinnedFontsHaveGlyphsForEveryScriptOfTheAppStoresLanguages) {
    const std::vector<std::pair<std::string, std::string>> samples{
        {"en-US", "Plan your day"},    {"ru", "Планируйте день"},   {"el", "Σχεδιάστε"},     {"vi", "Lên kế hoạch"},
        {"ar-SA", "خطط ليومك"},         {"ur-PK", "اپنے دن کی"},      {"he", "תכננו את היום"}, {"th", "วางแผนวันของคุณ"},
        {"hi", "अपने दिन की योजना"},     {"mr-IN", "तुमचा दिवस"},     {"bn-BD", "আপনার দিন"},  {"gu-IN", "તમારો દિવસ"},
        {"pa-IN", "ਆਪਣੇ ਦਿਨ"},           {"kn-IN", "ನಿಮ್ಮ ದಿನ"},      {"ml-IN", "നിങ്ങളുടെ ദിവസം"}, {"or-IN", "ଆପଣଙ୍କ ଦିନ"},
        {"ta-IN", "உங்கள் நாளை"},       {"te-IN", "మీ రోజును"},       {"ja", "毎日の習慣"},     {"ko", "매일의 습관"},
        {"zh-Hans", "每日习惯"},         {"zh-Hant", "每日習慣"}};
    // Both family lists are tried with each sample, since the serif list may cover a script that
    // the system list lacks, or the other way round.
    for (const bool serif : {false, true})
        for (const auto& [locale, text] : samples) {
            PangoContext* context = PinnedFonts::context(locale, false);
            ASSERT_NE(context, nullptr);
            PangoLayout* layout = pango_layout_new(context);
            const std::string families = serif ? PinnedFonts::serifFamilies(locale) : PinnedFonts::systemFamilies(locale);
            // Pango reads the string as a family list, then a style, then a size. The px suffix
            // makes the size absolute, so the result does not depend on the resolution of the
            // context.
            PangoFontDescription* font = pango_font_description_from_string((families + " Bold 40px").c_str());
            pango_layout_set_font_description(layout, font);
            pango_layout_set_text(layout, text.c_str(), -1);
            // The count is of characters that no font could draw and that would show up as boxes.
            // A single missing glyph in a sample fails its locale.
            EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << locale << " " << serif;
            // The layout keeps its own copy of the description and its own reference to the
            // context, so each of the three objects is released here exactly once.
            pango_font_description_free(font);
            g_object_unref(layout);
            g_object_unref(context);
        }
}

TEST(ScreenshotText, AlignmentFollowsWritingDirection) {
    // Leading and trailing swap sides when the text runs right to left, and centre stays put. The
    // last row pins the fallback: an unknown value such as "justified" acts like leading, which is
    // the right side in a right-to-left shot.
    const struct {
        std::string alignment;
        bool rightToLeft;
        PangoAlignment expected;
    } cases[] = {{"leading", false, PANGO_ALIGN_LEFT},  {"leading", true, PANGO_ALIGN_RIGHT},
                 {"trailing", false, PANGO_ALIGN_RIGHT}, {"trailing", true, PANGO_ALIGN_LEFT},
                 {"center", true, PANGO_ALIGN_CENTER},   {"justified", true, PANGO_ALIGN_RIGHT}};
    for (const auto& c : cases) {
        ScreenshotStyle style;
        style.textAlignment = c.alignment;
        EXPECT_EQ(ScreenshotText::attributedText(headlineShot("Hi"), style, c.rightToLeft, "en-US", 100).alignment,
                  c.expected)
            << c.alignment << " " << c.rightToLeft;
    }
}

// The sizes in the style are fractions of the headline size, here 100. Tracking of 0.02 becomes 2,
// a gap of 0.5 becomes 50, and the subheadline comes out at 42.
TEST(ScreenshotText, BlockKeepsManualBreaksInItsParagraphAndDropsAnEmptySubheadline) {
    ScreenshotStyle style;
    style.headlineColor = "#FFF"; // unreadable: white
    style.layout = ScreenshotLayout{};
    style.layout->subheadlineGap = 0.5;
    style.layout->headlineTracking = 0.02;
    const auto block = ScreenshotText::attributedText(headlineShot("Plan\nyour day", "All of it\nhere"), style, false,
                                                      "en-US", 100);
    // A typed newline becomes U+2028, which breaks the line without starting a new paragraph, so
    // paragraph settings such as the space before the subheadline are not applied in the middle of
    // a headline.
    EXPECT_EQ(block.headline.text, "Plan\u2028your day");
    EXPECT_EQ(block.headline.color, (RGBColor{1, 1, 1}));
    EXPECT_DOUBLE_EQ(block.headline.letterSpacing, 2);
    ASSERT_TRUE(block.subheadline);
    EXPECT_EQ(block.subheadline->text, "All of it\u2028here");
    EXPECT_DOUBLE_EQ(block.subheadline->font.size, 42);
    EXPECT_EQ(block.subheadline->font.weight, PANGO_WEIGHT_MEDIUM);
    EXPECT_DOUBLE_EQ(block.spaceBefore, 50);
    // A width of 2000 is far more than either half needs, so the two lines can only come from the
    // forced break.
    EXPECT_EQ(ScreenshotText::plainLines(block.headline.text, block.headline.font, "en-US", 2000), 2);

    const auto bare = ScreenshotText::attributedText(headlineShot("Plan", ""), style, false, "en-US", 100);
    EXPECT_FALSE(bare.subheadline);
    const auto withSub = ScreenshotText::attributedText(headlineShot("Plan", "More"), style, false, "en-US", 100);
    // The difference must exceed the gap of 50, because the subheadline adds the height of its own
    // line on top of the gap.
    EXPECT_GT(ScreenshotText::neededHeight(withSub, 1000), ScreenshotText::neededHeight(bare, 1000) + 50);
}

TEST(ScreenshotText, CJKHeadlinesBreakAfterTheirFirstUsableMark) {
    const std::string longJapanese = "毎日の習慣を記録して、目標に向かって少しずつ前進しましょう";
    // The 29 full-width characters need about 2900 at size 100, so they can't fit 600. The break
    // goes after the comma, the eleventh character, even though each part is still wider than the
    // box and will wrap again.
    const auto broken = ScreenshotText::punctuationBreak(longJapanese, "ja", 600, 100);
    EXPECT_EQ(broken, "毎日の習慣を記録して、\n目標に向かって少しずつ前進しましょう");
    // A mark that ends the headline is passed over for the next kind of mark.
    EXPECT_EQ(ScreenshotText::punctuationBreak("習慣を記録して前進。目標に向かって前進しましょう、", "ja", 600, 100),
              "習慣を記録して前進。\n目標に向かって前進しましょう、");
    EXPECT_EQ(ScreenshotText::punctuationBreak("记录，前进", "zh-Hans", 2000, 100), "记录，前进"); // fits one line
    // A headline that already has a manual break is left as it is, even where it is far too wide
    // for the box.
    EXPECT_EQ(ScreenshotText::punctuationBreak("毎日、\n記録", "ja", 100, 100), "毎日、\n記録");
    // The locale decides, not the script of the text: the same Japanese headline stays unbroken
    // under en-US.
    EXPECT_EQ(ScreenshotText::punctuationBreak(longJapanese, "en-US", 600, 100), longJapanese);
}

// At size 100 the 34 letters can't fit 700, so plain layout cuts the word between letters and
// splitWords reports it. Hyphenating writes a visible hyphen plus U+2028 at a dictionary point,
// after which the pieces fit and the report is empty.
TEST(ScreenshotText, LongWordsGetDictionaryHyphensAndShortOnesAreReportedSplit) {
    ScreenshotStyle style;
    const std::string compound = "Donaudampfschifffahrtsgesellschaft";
    const auto block = ScreenshotText::attributedText(headlineShot(compound), style, false, "de-DE", 100);
    EXPECT_FALSE(ScreenshotText::splitWords(block, 700).empty());
    const auto hyphenated = ScreenshotText::hyphenate(block, "de-DE", 700);
    EXPECT_NE(hyphenated.headline.text.find("-\u2028"), std::string::npos) << hyphenated.headline.text;
    EXPECT_TRUE(ScreenshotText::splitWords(hyphenated, 700).empty());
    // Without patterns for the locale nothing changes.
    EXPECT_EQ(ScreenshotText::hyphenate(block, "xx-XX", 700).headline.text, compound);

    // Five letters are too wide for 150 but too short to be hyphenated. The word stays whole in
    // the text, and the report from splitWords is then the only sign that it is cut.
    const auto shortWord = ScreenshotText::attributedText(headlineShot("Hallo"), style, false, "de-DE", 100);
    EXPECT_EQ(ScreenshotText::hyphenate(shortWord, "de-DE", 150).headline.text, "Hallo");
    EXPECT_EQ(ScreenshotText::splitWords(shortWord, 150), std::vector<std::string>{"Hallo"});
}

TEST(ScreenshotText, ScriptsThatBreakBetweenLettersAreNeverReportedSplit) {
    ScreenshotStyle style;
    for (const auto& [text, locale] : std::vector<std::pair<std::string, std::string>>{
             {"毎日の習慣を記録して目標に向かって少しずつ前進しましょう", "ja"},
             {"매일매일습관을기록하고목표를향해조금씩나아가세요", "ko"},
             {"บันทึกนิสัยประจำวันของคุณและก้าวไปสู่เป้าหมายทีละน้อย", "th"}}) {
        const auto block = ScreenshotText::attributedText(headlineShot(text), style, false, locale, 100);
        // The text must wrap at this width first. On a single line an empty report would prove
        // nothing about how these scripts are handled.
        EXPECT_GT(ScreenshotText::plainLines(text, block.headline.font, locale, 500), 1) << locale;
        EXPECT_TRUE(ScreenshotText::splitWords(block, 500).empty()) << locale;
    }
}

TEST(ScreenshotText, FittingShrinksInStepsAndSaysWhenTextDoesNotFit) {
    ScreenshotStyle style;
    const auto fits = ScreenshotText::fitText(headlineShot("Plan your day"), style, false, "en-US",
                                              {0, 0, 1000, 400}, 100, 3);
    EXPECT_DOUBLE_EQ(fits.scale, 1.0);
    EXPECT_TRUE(fits.notes.empty());

    const std::string tooLong = "Plan every single day of your busy week with calm and clarity, together with your "
                                "whole family and all of your friends";
    // Shrinking stops at a floor just under 0.6 instead of going on until the text fits. The
    // result then carries two notes in this order: how far it shrank, and that it still overflows.
    const auto never = ScreenshotText::fitText(headlineShot(tooLong), style, false, "en-US", {0, 0, 1000, 200}, 100, 3);
    EXPECT_LT(never.scale, 0.6);
    EXPECT_GT(never.scale, 0.59);
    ASSERT_EQ(never.notes.size(), 2u);
    EXPECT_EQ(never.notes[0], "Headline shrunk to 59% to fit: \"" + tooLong + "\". A shorter one would read better.");
    EXPECT_EQ(never.notes[1], "Text doesn't fit: \"" + tooLong + "\". Shorten it; the set isn't ready.");

    // Four lines at full size, within three after some steps: the line limit alone shrinks it.
    const auto lines = ScreenshotText::fitText(headlineShot("Plan your days calmly with friends and family"), style,
                                               false, "en-US", {0, 0, 700, 5000}, 100, 3);
    EXPECT_LT(lines.scale, 1.0);
    EXPECT_LE(ScreenshotText::plainLines("Plan your days calmly with friends and family",
                                         ScreenshotText::headlineFont(style, "en-US", 100 * lines.scale), "en-US", 700),
              3);
}

TEST(ScreenshotText, DrawnBlockStaysInsideItsBox) {
    lumo::testing::TempFolder folder;
    const Surface surface = ScreenshotPainting::surface(800, 600);
    const Cairo cairo(cairo_create(surface.get()));
    // The black ground makes each bright pixel a piece of text, which the scan below relies on.
    cairo_set_source_rgb(cairo.get(), 0, 0, 0);
    cairo_paint(cairo.get());
    ScreenshotStyle style;
    const auto block = ScreenshotText::attributedText(headlineShot("Plan your day with every one of your friends"), style,
                                                      false, "en-US", 80);
    const PixelRect box{100, 100, 600, 150};
    // The height is measured at 600, the width of the box. Measured at another width, the lines
    // could wrap differently and the block would be placed by a wrong height.
    ScreenshotText::drawText(cairo.get(), block, box, ScreenshotText::neededHeight(block, 600));
    cairo_surface_write_to_png(surface.get(), folder.file("text.png").c_str());
    const lumo::testing::DecodedPNG png(folder.file("text.png"));
    int inside = 0, outside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // Red alone is enough to tell light text from black. The dim edge pixels left by
            // smoothing fall below 128 and are not counted on either side.
            if (std::get<0>(png.pixel(x, y)) < 128) continue;
            // The box ends at y = 250, so two rows of slack are allowed at the bottom and none at
            // the other sides.
            const bool within = x >= 100 && x < 700 && y >= 100 && y < 252;
            (within ? inside : outside) += 1;
        }
    // Without a minimum inside the box, a drawing that left the surface black would pass the check
    // for stray pixels.
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace lumo
