/*
 * Measures a headline and subheadline at the size the framed drawing uses and turns the result
 * into layout numbers and written advice. advise has the shared ScreenshotDrawing do the
 * measuring, adds a note for each problem it finds, and asks balancedBreak for a better break when
 * the headline takes exactly two lines. balancedBreak measures its candidates with lineWidth,
 * which goes through the same drawing object. toJSON and fromJSON carry the finished result as a
 * record.
 */
#include "screenshots/TextSpace.h"

#include "base/NumberText.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "screenshots/ScreenshotDrawing.h"
#include "screenshots/ScreenshotRenderer.h"
#include "store/Catalog.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using namespace recordjson;
constexpr const char* textSpaceRecord = "TextSpace";
// Headlines longer than this (in characters) get the length note.
constexpr size_t longHeadline = 40;

// Keeps a decimal point in the sentence for whole numbers: "1" becomes "1.0", while "0.35" or text
// with an exponent stays as it is.
std::string gapText(double gap) {
    std::string text = NumberText::decimal(gap);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string typographyText(const ScreenshotStyle& style) {
    // The gap is a multiple of the headline size; 0.35 stands in both when the style has no layout
    // and when its layout sets no gap.
    const double gap = style.layout ? style.layout->subheadlineGap.value_or(0.35) : 0.35;
    return "System font (SF Pro; the script's system font for other alphabets), centered. "
           "Headline bold, line height 0.95×. Subheadline medium, line height 1.05×, " +
           gapText(gap) + "× the headline size above it. Sizes in pixels.";
}

// Splits at the space character only. Runs of spaces and spaces at the ends give no empty words,
// so joining the words again can yield shorter text than the input.
std::vector<std::string> spaceSeparatedWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Joins the words from index from up to, but not including, index to.
std::string joinedWords(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) text += (i == from ? "" : " ") + words[i];
    return text;
}

} // namespace

nlohmann::json TextSpace::toJSON() const {
    nlohmann::json json{{"locale", locale},
                        {"headlineLines", headlineLines},
                        {"subheadlineLines", subheadlineLines},
                        {"headlineSize", headlineSize},
                        {"subheadlineSize", subheadlineSize},
                        {"boxWidth", boxWidth},
                        {"textHeight", textHeight},
                        {"screenCanStartAt", screenCanStartAt},
                        {"leftForScreen", leftForScreen},
                        {"typography", typography},
                        {"notes", notes}};
    putOptional(json, "suggestedHeadline", suggestedHeadline);
    return json;
}

TextSpace TextSpace::fromJSON(const nlohmann::json& json) {
    requireObject(json, textSpaceRecord);
    TextSpace space;
    space.locale = requiredText(json, textSpaceRecord, "locale");
    space.headlineLines = requiredInteger(json, textSpaceRecord, "headlineLines");
    space.suggestedHeadline = optionalText(json, textSpaceRecord, "suggestedHeadline");
    space.subheadlineLines = requiredInteger(json, textSpaceRecord, "subheadlineLines");
    space.headlineSize = requiredInteger(json, textSpaceRecord, "headlineSize");
    space.subheadlineSize = requiredInteger(json, textSpaceRecord, "subheadlineSize");
    space.boxWidth = requiredInteger(json, textSpaceRecord, "boxWidth");
    space.textHeight = requiredInteger(json, textSpaceRecord, "textHeight");
    space.screenCanStartAt = requiredInteger(json, textSpaceRecord, "screenCanStartAt");
    // The one fraction among the measurements, so it is read as a number where the others must be
    // integers.
    space.leftForScreen = requiredNumber(json, textSpaceRecord, "leftForScreen");
    space.typography = requiredText(json, textSpaceRecord, "typography");
    space.notes = requiredTexts(json, textSpaceRecord, "notes");
    return space;
}

// Works with unrounded sizes throughout and rounds only what it stores. With H = 2000, a padding
// share of 0.05 and 300 pixels of text, the screen can start at 100 + 300 + 100 = 500, which
// leaves 1500 / 2000 = 0.75 of the canvas. A locale the catalog doesn't know is measured left to
// right.
TextSpace TextSpace::advise(const std::string& headline, const std::optional<std::string>& subheadline,
                            const std::string& locale, double widthShare, double paddingShare, int64_t width,
                            int64_t height, const ScreenshotStyle& style, int headlineLineLimit) {
    const auto catalogLocale = Catalog::locale(locale);
    const bool rightToLeft = catalogLocale && catalogLocale->rtl;
    const double W = static_cast<double>(width), H = static_cast<double>(height);
    const double boxWidth = widthShare * W;
    const double size = ScreenshotRenderer::framedHeadlineSize(style, W, H);
    const auto measure =
        ScreenshotDrawing::shared().measureText(headline, subheadline, style, rightToLeft, locale, boxWidth, size);

    TextSpace space;
    space.locale = locale;
    space.headlineLines = measure.headlineLines;
    // The subheadline is a share of the unrounded headline size: by default a headline of 100
    // gives 42.
    const double subheadlineSize = size * (style.layout ? style.layout->subheadlineSize.value_or(0.42) : 0.42);
    space.subheadlineLines = measure.subheadlineLines;
    if (space.headlineLines > headlineLineLimit)
        space.notes.push_back("Headline needs " + std::to_string(space.headlineLines) +
                              " lines at this size; shorten it or allow a smaller size.");
    for (const auto& word : measure.splitWords)
        space.notes.push_back("\"" + word + "\" is too long for one line at this size.");
    // A suggestion splits the headline into two lines, so it is sought only when the text already
    // wraps to two.
    if (space.headlineLines == 2) {
        space.suggestedHeadline = balancedBreak(headline, style, rightToLeft, locale, boxWidth, size);
        if (space.suggestedHeadline)
            space.notes.push_back(
                "Left to wrap, the headline leaves one short word on its last line; use suggestedHeadline's break.");
    }
    // Counts characters as a reader sees them, not bytes, so accented letters and emoji don't
    // inflate the length. The note starts at 41 characters.
    const size_t characters = Text::graphemeCount(headline);
    if (characters > longHeadline)
        space.notes.push_back("Headline is " + std::to_string(characters) +
                              " characters; under about 30 reads best at App Store thumbnail size.");
    space.headlineSize = static_cast<int64_t>(std::round(size));
    space.subheadlineSize = static_cast<int64_t>(std::round(subheadlineSize));
    // The width is cut down and the height rounded up, so the reported box is never wider than the
    // measured one and the reserved height never less than the text needs.
    space.boxWidth = static_cast<int64_t>(boxWidth);
    space.textHeight = static_cast<int64_t>(std::ceil(measure.neededHeight));
    // Padding is counted twice, once above the text and once between the text and the screen.
    const double start = paddingShare * H + static_cast<double>(space.textHeight) + paddingShare * H;
    space.screenCanStartAt = static_cast<int64_t>(start);
    // Text and padding taller than the canvas would give a negative share, so it stops at 0.
    space.leftForScreen = std::max(0.0, (H - start) / H);
    space.typography = typographyText(style);
    return space;
}

double TextSpace::lineWidth(const std::string& text, const ScreenshotStyle& style, bool rightToLeft, double size) {
    return ScreenshotDrawing::shared().lineWidth(text, style, rightToLeft, size);
}

// Finds where a plain wrap would break, stops if the last line is long enough beside the first,
// and otherwise tries each break between words for the one whose longer line is shortest. Returns
// the whole headline with the spaces between its words reduced to one and a newline at the chosen
// break.
std::optional<std::string> TextSpace::balancedBreak(const std::string& headline, const ScreenshotStyle& style,
                                                    bool rightToLeft, const std::string& locale, double boxWidth,
                                                    double size) {
    // A headline that already has a line break keeps the break its writer chose.
    if (headline.find('\n') != std::string::npos) return std::nullopt;
    // Breaks are sought only at spaces, which Japanese, Chinese and Thai don't put between words.
    // The test is on the start of the locale, so "zh-Hans" is left out as well as "zh".
    for (const char* script : {"ja", "zh", "ko", "th"})
        if (locale.rfind(script, 0) == 0) return std::nullopt;
    const auto words = spaceSeparatedWords(headline);
    if (words.size() < 2) return std::nullopt;
    // Measures the joined text rather than adding up word widths, so the spaces between the words
    // count too.
    const auto width = [&](size_t from, size_t to) {
        return lineWidth(joinedWords(words, from, to), style, rightToLeft, size);
    };
    // The number of words a plain wrap puts on the first line: the longest run that fits, leaving
    // at least one word for the second. It stays 1 when no longer run fits, and with two words the
    // loop doesn't run at all.
    size_t greedy = 1;
    for (size_t k = words.size() - 1; k >= 2; --k)
        if (width(0, k) <= boxWidth) {
            greedy = k;
            break;
        }
    // A last line of at least 45% of the first is even enough. Beside a first line of 800 pixels
    // that is 360, so 400 keeps the plain wrap and 300 goes on to the search.
    if (width(greedy, words.size()) >= 0.45 * width(0, greedy)) return std::nullopt;
    std::optional<size_t> best;
    double bestScore = 0;
    // Leaving spaces aside, words of 300, 200, 200 and 100 in a box of 800 wrap plainly as 700 and
    // 100. The breaks score 500, 500 and 700; the strict comparison keeps the earlier of the two
    // equal ones, so the first word stands alone above the other three.
    for (size_t k = 1; k < words.size(); ++k) {
        const double first = width(0, k), rest = width(k, words.size());
        if (first > boxWidth || rest > boxWidth) continue;
        const double score = std::max(first, rest);
        if (!best || score < bestScore) best = k, bestScore = score;
    }
    // None also when no break fits both lines in the box, or when the best one is where the text
    // wraps by itself.
    if (!best || *best == greedy) return std::nullopt;
    return joinedWords(words, 0, *best) + "\n" + joinedWords(words, *best, words.size());
}

} // namespace lumo
