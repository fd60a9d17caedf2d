// The review's rules that judge recognized lines by themselves: the lonely last word, the scripts
// of a text, the English app screen and the app's own ellipses.
#include "base/LanguageGuesser.h"
#include "base/LocaleData.h"
#include "base/Text.h"
#include "screenshots/AppTextEllipses.h"
#include "screenshots/ScreenshotReview.h"

#include <algorithm>

namespace lumo {

namespace {

std::u32string lineKey(const std::string& text) {
    return ScreenshotReview::normalizedCharacters(text);
}

std::string joinedLineTexts(const std::vector<ScreenshotReview::Line>& lines) {
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    // The space keeps words of neighboring lines apart: "go" and "to" run together would count as
    // one Latin word of four letters.
    return Text::joined(texts, " ");
}

// The English lines of an app screen that reads as English; none when it reads as the locale's language.
std::optional<std::vector<const ScreenshotReview::Line*>> englishLines(const std::vector<ScreenshotReview::Line>& lines,
                                                        const std::string& key, const ScreenshotReview::Readers& readers) {
    std::vector<const ScreenshotReview::Line*> english;
    const bool scriptKey = key == "ja" || key == "ko" || key.starts_with("zh");
    if (scriptKey) {
        const auto counts = ScreenshotReview::scriptCounts(joinedLineTexts(lines));
        // These languages are told from English by counting scripts, without the guesser. Native
        // characters are weighed against Latin words: for 8 words, 5 native characters still read
        // as English and 8 don't. Fewer than 6 words never do.
        const int native = key == "ja" ? counts.kana + counts.han : key == "ko" ? counts.hangul : counts.han;
        if (counts.latinWords < 6 || native >= counts.latinWords) return std::nullopt;
        for (const auto& line : lines)
            if (ScreenshotReview::scriptCounts(line.text).latinWords > 1) english.push_back(&line);
        return english;
    }
    size_t confident = 0;
    for (const auto& line : lines) {
        // A line needs at least two Latin words to be guessed at, and a guess above 0.8 to enter
        // the tally.
        if (ScreenshotReview::scriptCounts(line.text).latinWords <= 1) continue;
        const auto guess = readers.languageGuesser().mostLikely(line.text, {key, "en"});
        if (!guess || guess->probability <= 0.8) continue;
        ++confident;
        if (guess->language == "en") english.push_back(&line);
    }
    // Of 5 confident lines, 3 English ones are enough, since 0.6 of 5 is 3; of 6 they aren't.
    if (english.size() < 3 || static_cast<double>(english.size()) < 0.6 * static_cast<double>(confident))
        return std::nullopt;
    return english;
}

} // namespace

std::string languageKey(const std::string& locale) {
    // This test has to come first, because the next one takes anything starting with "zh". For a
    // locale without "-", find() gives npos and substr() returns it whole.
    if (locale.starts_with("zh-Hant")) return "zh-Hant";
    if (locale.starts_with("zh")) return "zh-Hans";
    return locale.substr(0, locale.find('-'));
}

std::vector<std::string> ScreenshotReview::lastLineProblem(const std::vector<Line>& lines, const std::string& locale,
                                                           const std::string& text, bool isSubheadline) {
    // The one-word test further down looks for spaces, which Japanese, Chinese and Thai don't
    // normally put between words. Korean is skipped along with them.
    for (const char* language : {"ja", "zh", "ko", "th"})
        if (locale.starts_with(language)) return {};
    if (lines.empty()) return {};
    double maxHeight = 0;
    for (const auto& line : lines) maxHeight = std::max(maxHeight, line.height);
    const auto target = normalizedCharacters(text);
    // Height separates the two texts: with a tallest line of 0.05 the limit is about 0.04, and
    // lines below it can only be subheadline.
    const double limit = 0.8 * maxHeight;
    std::vector<const Line*> matching;
    double textBottom = 0;
    for (const auto& line : lines) {
        const auto key = lineKey(line.text);
        // Unlike foundShare(), this needs the line as one unbroken piece of the text, so a line
        // with a misread letter drops out. An empty key would be found in any text.
        if (key.size() < 2 || target.find(key) == std::u32string::npos) continue;
        matching.push_back(&line);
        if (line.height >= limit) textBottom = std::max(textBottom, line.y + line.height);
    }
    std::vector<const Line*> chosen;
    // This takes a second pass because textBottom is final only once every tall line has been
    // seen, and a subheadline line must start below it.
    for (const auto* line : matching)
        if (isSubheadline ? line->height < limit && line->y > textBottom : line->height >= limit) chosen.push_back(line);
    std::stable_sort(chosen.begin(), chosen.end(), [](const Line* a, const Line* b) { return a->y < b->y; });
    if (chosen.size() < 2) return {};
    const Line& last = *chosen.back();
    const Line& previous = *chosen[chosen.size() - 2];
    // If the lowest chosen line doesn't end the text, the real last line wasn't matched and
    // nothing can be said about it.
    if (!target.ends_with(lineKey(last.text)) || Text::trimmedSpaces(last.text).find(' ') != std::string::npos)
        return {};
    if (last.width >= 0.45 * previous.width) return {};
    if (isSubheadline)
        return {"The subheadline's last line is one word (\"" + last.text +
                "\"). Break it by hand (\\n) so the lines are even, narrow its box, or reword."};
    return {"The headline's last line is one word (\"" + last.text +
            "\"). Break it where screenshot_text_space's suggestedHeadline does, or reword."};
}

ScreenshotReview::ScriptCounts ScreenshotReview::scriptCounts(std::string_view text) {
    ScriptCounts counts;
    const auto scalars = Text::scalars(text);
    for (const char32_t scalar : scalars) {
        if (scalar >= 0x3040 && scalar <= 0x30FF) ++counts.kana;
        else if ((scalar >= 0xAC00 && scalar <= 0xD7AF) || (scalar >= 0x1100 && scalar <= 0x11FF)) ++counts.hangul;
        else if ((scalar >= 0x4E00 && scalar <= 0x9FFF) || (scalar >= 0x3400 && scalar <= 0x4DBF)) ++counts.han;
    }
    size_t length = 0;
    bool latin = true;
    const auto endWord = [&] {
        // Only runs of three or more letters count, and one letter past U+024F, the end of Latin
        // Extended-B, rules out the whole run. "Go to Settings" therefore has one Latin word.
        if (length > 2 && latin) ++counts.latinWords;
        length = 0;
        latin = true;
    };
    for (const char32_t scalar : scalars) {
        if (!Text::isLetterOrMark(scalar)) {
            endWord();
            continue;
        }
        ++length;
        if (scalar > 0x024F) latin = false;
    }
    // Counts a word that runs up to the end of the text.
    endWord();
    return counts;
}

std::optional<std::string> ScreenshotReview::languageProblem(const std::vector<Line>& lines, const std::string& locale,
                                                             const Readers& readers) {
    const std::string key = languageKey(locale);
    if (key == "en") return std::nullopt;
    const auto english = englishLines(lines, key, readers);
    if (!english) return std::nullopt;
    std::vector<std::string> named;
    for (const auto* line : *english)
        if (named.size() < 4) named.push_back("\"" + line->text + "\"");
    const std::string language = LocaleData::languageName(key).value_or(key);
    // The upload check matches the opening "The app screen reads", so the message has to keep that
    // start.
    return "The app screen reads as English, not " + language + " (" + Text::joined(named, ", ") +
           "). Capture it with the app in " + language + ", or the app isn't translated into it yet.";
}

bool ScreenshotReview::isKnownEllipsis(std::string_view text, const std::set<std::string>& knownEllipses) {
    if (knownEllipses.empty()) return false;
    const auto stem = AppTextEllipses::stem(text);
    if (!stem) return false;
    for (const auto& known : knownEllipses) {
        // Something may stand in front of the known text as long as it holds at most one letter.
        // With "search" known, the stem "o search" matches, while "research" has two letters
        // before it and doesn't.
        if (!stem->ends_with(known)) continue;
        const std::string_view before = std::string_view(*stem).substr(0, stem->size() - known.size());
        int letters = 0;
        for (const char32_t scalar : Text::scalars(before))
            if (Text::isLetterOrMark(scalar)) ++letters;
        // With more letters the loop goes on, since a longer known text may leave fewer in front.
        if (letters < 2) return true;
    }
    return false;
}

} // namespace lumo
