/*
 * Reads a screenshot's text back from its pixels and turns what it finds into a list of problem
 * sentences. review() decodes the image, sorts the recognized lines and measures how much of the
 * headline and subheadline they contain; the helpers then add their problems in a fixed order.
 * Lines starting in the top area are judged as copy, those below it as the app screen. Copy is
 * mostly compared after normalization, so case, spacing and punctuation don't count there. The
 * upload check reuses review() and picks problems by how their sentences begin.
 */
#include "screenshots/ScreenshotReview.h"

#include "base/AppFolders.h"
#include "base/LumoError.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "screenshots/ImageHeaders.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotReading.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

constexpr const char* reviewRecord = "ScreenshotReview";
constexpr const char* reviewLineRecord = "ScreenshotReview.Line";

// The top area of a finished screenshot holds its headline and subheadline.
constexpr double topAreaEnd = 0.3;
// The recognizer's line boxes hug the ink, ascenders and descenders only where the letters have
// them: the renderer's default subheadline in short letters ("one more race") stands 0.009 of a
// phone canvas tall, one with tall letters 0.015. A copy line below this share reads as small.
constexpr double smallestCopyLineHeight = 0.008;

std::vector<ScreenshotReview::Line> recognizedLines(const GrayImage& image, const std::string& locale,
                                                    const ScreenshotReview::Readers& readers) {
    std::vector<ScreenshotReview::Line> lines;
    for (auto& found :
         readers.textRecognizer().recognize(image, ScreenshotReview::recognitionLanguages(locale)))
        lines.push_back({std::move(found.text), found.x, found.y, found.width, found.height});
    // The order matters beyond display: review() joins the texts in this order, and foundShare()
    // credits only characters found in sequence. Left to right applies only where y is exactly
    // equal.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    return lines;
}

int percentText(double share) {
    return static_cast<int>(std::trunc(share * 100));
}

std::optional<std::string> sizeProblem(const ScreenshotReview& review,
                                       const std::optional<std::vector<ScreenshotReview::Size>>& accepted) {
    // No list means the size isn't judged, while an empty list accepts no size. Width and height
    // are compared in order, so a list holding only 100 x 200 doesn't accept 200 x 100.
    if (!accepted) return std::nullopt;
    const ScreenshotReview::Size size{review.width, review.height};
    if (std::find(accepted->begin(), accepted->end(), size) != accepted->end()) return std::nullopt;
    std::vector<std::string> sizes;
    for (const auto& [width, height] : *accepted) sizes.push_back(pixelSizeText(width, height));
    return "Size " + pixelSizeText(review.width, review.height) + " isn't one Apple takes for this device (" +
           Text::joined(sizes, ", ") + ").";
}

// Lines near the top that read as part of the headline and subheadline.
std::vector<const ScreenshotReview::Line*> copyLines(const std::vector<ScreenshotReview::Line>& lines,
                                                     const std::u32string& copy) {
    std::vector<const ScreenshotReview::Line*> found;
    for (const auto& line : lines) {
        // The top edge decides: a line starting at 0.29 counts even if it reaches past 0.3.
        if (line.y >= topAreaEnd) continue;
        const auto characters = ScreenshotReview::normalizedCharacters(line.text);
        // A line without letters or digits would have a share of 1, and a single letter is found
        // in nearly any copy, so both are left out. A 10-character line needs 8 of them in order,
        // which leaves room for misread letters. The pointers refer into the caller's lines and
        // hold only while that vector is unchanged.
        if (characters.size() >= 2 && ScreenshotReview::foundShare(characters, copy) >= 0.8) found.push_back(&line);
    }
    return found;
}

void addCopyLineProblems(ScreenshotReview& review, const std::vector<const ScreenshotReview::Line*>& copy) {
    // min_element of an empty range gives its end, which must not be dereferenced.
    if (copy.empty()) return;
    const auto smallest = *std::min_element(copy.begin(), copy.end(), [](const auto* a, const auto* b) {
        return a->height < b->height;
    });
    // Only the smallest line is reported. A height of 0.0071 on an image 2000 px tall is below the
    // limit and prints as 14 px.
    if (smallest->height < smallestCopyLineHeight)
        review.problems.push_back("Small text near the top (\"" + smallest->text + "\", " +
                                  std::to_string(static_cast<int64_t>(std::trunc(smallest->height * review.height))) +
                                  " px tall).");
    // Both margins are 2% of the width: a line at x 0.05 with width 0.94 ends at 0.99 and is
    // reported.
    const auto touching = std::find_if(copy.begin(), copy.end(), [](const auto* line) {
        return line->x < 0.02 || line->x + line->width > 0.98;
    });
    if (touching != copy.end()) review.problems.push_back("Text touches the side edge: \"" + (*touching)->text + "\".");
}

void addCutOffProblems(ScreenshotReview& review, const std::string& rawCopy, const std::set<std::string>& known) {
    for (const auto& line : review.lines) {
        if (line.text.find("\u2026") == std::string::npos && line.text.find("...") == std::string::npos) continue;
        // An ellipsis that the headline or subheadline itself contains isn't a cut. The raw copy
        // is searched because normalization would drop the dots, so case and the kind of ellipsis
        // must match. Without any copy, as in the upload check, nothing is excused here.
        if (rawCopy.find(Text::trimmedSpaces(line.text)) != std::string::npos) continue;
        if (ScreenshotReview::isKnownEllipsis(line.text, known)) continue;
        // The upload check recognizes both messages by their opening "Cut-off", so rewording the
        // start would stop them from blocking an upload.
        if (line.y < topAreaEnd)
            review.problems.push_back("Cut-off text (\u2026) in the headline area: \"" + line.text + "\".");
        else
            review.problems.push_back("Cut-off text (\u2026) inside the app screen: \"" + line.text +
                                      "\". Recapture with a shorter translation or a layout that fits.");
    }
}

bool holdsLineBreak(const std::string& text) {
    for (const char32_t scalar : Text::scalars(text))
        if (Text::isLineBreak(scalar)) return true;
    return false;
}

// Gives copies of the lines starting in the top area, or with false exactly the remaining ones, in
// their existing order.
std::vector<ScreenshotReview::Line> linesWhere(const std::vector<ScreenshotReview::Line>& lines, bool topArea) {
    std::vector<ScreenshotReview::Line> kept;
    for (const auto& line : lines)
        if ((line.y < topAreaEnd) == topArea) kept.push_back(line);
    return kept;
}

} // namespace

nlohmann::json ScreenshotReview::Line::toJSON() const {
    return {{"text", text}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

ScreenshotReview::Line ScreenshotReview::Line::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    requireObject(json, reviewLineRecord);
    return {requiredText(json, reviewLineRecord, "text"), requiredNumber(json, reviewLineRecord, "x"),
            requiredNumber(json, reviewLineRecord, "y"), requiredNumber(json, reviewLineRecord, "width"),
            requiredNumber(json, reviewLineRecord, "height")};
}

nlohmann::json ScreenshotReview::toJSON() const {
    nlohmann::json json{{"file", file}, {"width", width}, {"height", height}, {"problems", problems}};
    // Set before the loop so that a review without lines still writes an empty array, which
    // fromJSON() requires.
    json["lines"] = nlohmann::json::array();
    for (const auto& line : lines) json["lines"].push_back(line.toJSON());
    recordjson::putOptional(json, "headlineFound", headlineFound);
    recordjson::putOptional(json, "subheadlineFound", subheadlineFound);
    return json;
}

ScreenshotReview ScreenshotReview::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    requireObject(json, reviewRecord);
    ScreenshotReview review;
    review.file = requiredText(json, reviewRecord, "file");
    review.width = requiredInteger(json, reviewRecord, "width");
    review.height = requiredInteger(json, reviewRecord, "height");
    for (const auto& line : requiredArray(json, reviewRecord, "lines")) review.lines.push_back(Line::fromJSON(line));
    review.headlineFound = optionalNumber(json, reviewRecord, "headlineFound");
    review.subheadlineFound = optionalNumber(json, reviewRecord, "subheadlineFound");
    review.problems = requiredTexts(json, reviewRecord, "problems");
    return review;
}

TextRecognizer& ReviewReaders::textRecognizer() const {
    return recognizer != nullptr ? *recognizer : ScreenshotReading::shared().recognizer();
}

LanguageGuesser& ReviewReaders::languageGuesser() const {
    return guesser != nullptr ? *guesser : ScreenshotReading::shared().guesser();
}

std::string ScreenshotReview::recognitionLanguage(const std::string& locale) {
    static const std::map<std::string, std::string> languages{
        {"zh-Hans", "zh-Hans"}, {"zh-Hant", "zh-Hant"}, {"ja", "ja-JP"}, {"ko", "ko-KR"}, {"it", "it-IT"},
        {"nl-NL", "nl-NL"},     {"pt-BR", "pt-BR"},     {"pt-PT", "pt-PT"}, {"ar-SA", "ar-SA"}, {"th", "th-TH"},
        {"vi", "vi-VT"},        {"ru", "ru-RU"},        {"uk", "uk-UA"}};
    // Matching is exact, and a locale that isn't listed passes through, so "fr-FR" stays "fr-FR".
    const auto found = languages.find(locale);
    return found == languages.end() ? locale : found->second;
}

std::vector<std::string> ScreenshotReview::recognitionLanguages(const std::string& locale) {
    if (locale == "auto") return {};
    return {recognitionLanguage(locale), "en-US"};
}

std::u32string ScreenshotReview::normalizedCharacters(std::string_view text) {
    std::u32string kept;
    // "Go, Team 7!" becomes "goteam7". With spaces and line breaks gone, it doesn't matter how the
    // recognizer split a text into lines.
    for (const char32_t scalar : Text::scalars(Text::lowercased(text)))
        if (Text::isAlphanumeric(scalar)) kept.push_back(scalar);
    return kept;
}

// Keeps two rows of the subsequence table, so memory grows with whole and time with the product of
// both lengths. For "abc" in "xaxc" the last cell reads 1, 1 and then 2 after each letter, giving
// 2/3. Gaps and extra text in whole cost nothing, and an empty whole gives 0 for a part with
// characters.
double ScreenshotReview::foundShare(std::u32string_view part, std::u32string_view whole) {
    if (part.empty()) return 1;
    std::vector<size_t> previous(whole.size() + 1, 0), current(whole.size() + 1, 0);
    for (const char32_t element : part) {
        for (size_t at = 1; at <= whole.size(); ++at)
            current[at] = element == whole[at - 1] ? previous[at - 1] + 1 : std::max(current[at - 1], previous[at]);
        // previous now holds the finished row; the other is overwritten from index 1 on, and index
        // 0 stays 0 in both.
        std::swap(previous, current);
    }
    return static_cast<double>(previous[whole.size()]) / static_cast<double>(part.size());
}

ScreenshotReview ScreenshotReview::review(const std::string& path, const std::string& locale,
                                          const std::optional<std::string>& headline,
                                          const std::optional<std::string>& subheadline,
                                          const std::optional<std::vector<Size>>& acceptedSizes,
                                          const std::set<std::string>& knownEllipses, const Readers& readers) {
    // The expanded path is for opening the file; the record and the error text keep the path as
    // passed.
    const std::string expanded = AppFolders::expandingTilde(path);
    const auto image = ScreenshotReading::shared().grayImage(expanded, ImageHeaders::maximumSide);
    if (!image) throw LumoError::badData("Can't read the image at " + path + ".");
    // Transparency is a matter of the file's format, not of its pixels.
    const auto header = ImageHeaders::read(expanded);
    const bool hasAlpha = header && header->hasAlpha;

    ScreenshotReview review{path, image->width, image->height, recognizedLines(*image, locale, readers), {}, {}, {}};
    std::string all;
    for (const auto& line : review.lines) all += line.text;
    const auto allCharacters = normalizedCharacters(all);
    if (headline) review.headlineFound = foundShare(normalizedCharacters(*headline), allCharacters);
    // An empty subheadline is treated as none given: its share stays absent and its checks are
    // skipped.
    if (subheadline && !subheadline->empty())
        review.subheadlineFound = foundShare(normalizedCharacters(*subheadline), allCharacters);

    if (auto problem = sizeProblem(review, acceptedSizes)) review.problems.push_back(std::move(*problem));
    if (hasAlpha)
        review.problems.push_back("The image has an alpha channel; Apple rejects transparency. Save it as RGB without alpha.");
    // headlineFound is set whenever a headline is given, so the dereference holds. A share of
    // exactly 0.9 passes.
    if (headline && *review.headlineFound < 0.9)
        review.problems.push_back("Headline only " + std::to_string(percentText(*review.headlineFound)) +
                                  "% readable: it may be cut off, covered or too faint.");
    if (review.subheadlineFound && *review.subheadlineFound < 0.85)
        review.problems.push_back("Subheadline only " + std::to_string(percentText(*review.subheadlineFound)) +
                                  "% readable: it may be cut off, covered or too faint.");
    const std::string rawCopy = headline.value_or("") + subheadline.value_or("");
    // Small or edge-touching copy is looked for only when there is a headline, even if a
    // subheadline was given.
    if (headline) addCopyLineProblems(review, copyLines(review.lines, normalizedCharacters(rawCopy)));
    addCutOffProblems(review, rawCopy, knownEllipses);
    const auto topLines = linesWhere(review.lines, true);
    // A text with its own line breaks is skipped, since its last line is then as short as it was
    // written to be.
    if (headline && !holdsLineBreak(*headline))
        for (auto& problem : lastLineProblem(topLines, locale, *headline, false))
            review.problems.push_back(std::move(problem));
    if (subheadline && !subheadline->empty() && !holdsLineBreak(*subheadline))
        for (auto& problem : lastLineProblem(topLines, locale, *subheadline, true))
            review.problems.push_back(std::move(problem));
    // Only lines below the top area are passed on, so the headline can't tip the verdict on the
    // app screen's language.
    if (auto problem = languageProblem(linesWhere(review.lines, false), locale, readers))
        review.problems.push_back(std::move(*problem));
    return review;
}

} // namespace lumo
