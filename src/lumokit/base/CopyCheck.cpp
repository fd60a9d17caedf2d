#include "base/CopyCheck.h"

#include "base/LocaleData.h"
#include "base/NumberText.h"
#include "base/Regex.h"
#include "base/Text.h"

#include <algorithm>

namespace lumo {

namespace {

const std::vector<std::string> builtInNames = {"Apple Watch", "iPhone", "iPad", "Mac", "App Store"};

// Marks of a translated line, each one character.
constexpr std::string_view finalMarks[] = {".", "!", "?", "…", "。", "！", "？",
                                           "؟", "۔", "।", "॥", "။",  "។"};
constexpr std::string_view closingMarks[] = {"」", "』", "\"", ")"};
constexpr std::string_view middleMarks[] = {"、", "，", ",", ";", "；", ":", "：", "—"};
constexpr std::string_view allMarks[] = {"。", "！", "？", "、", "，", ".", "!", "?", ",",
                                         ";",  ":",  "—",  "–",  "،",  "؛", "؟", "۔", "।"};

template <std::size_t N> bool isAmong(std::string_view character, const std::string_view (&marks)[N]) {
    return std::find(std::begin(marks), std::end(marks), character) != std::end(marks);
}

template <std::size_t N> bool endsWithOneOf(std::string_view text, const std::string_view (&marks)[N]) {
    const auto characters = Text::characters(text);
    return !characters.empty() && isAmong(characters.back(), marks);
}

bool isSentenceMark(char c) {
    return c == '.' || c == '!' || c == '?';
}

// Fixed patterns, compiled once.
struct Patterns {
    Regex cjkLatinMark{R"([\p{Han}\p{Hiragana}\p{Katakana}][.,](?:\s|$|[\p{Han}\p{Hiragana}\p{Katakana}]))"};
    Regex spaceBeforeCJKMark{R"(\s+[。、，！？])"};
    Regex latinNextToHan{R"([A-Za-z][\p{Han}]|[\p{Han}][A-Za-z])"};
    Regex frenchMarkAfterLetter{R"(\p{L}[!?;](?=\s|$)|\p{L}:(?=\s|$))"};
    Regex frenchPlainSpace{R"(\S [!?;:](?=\s|$|[»”)])|\d %)"};
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

std::string languageName(const std::string& key) {
    return LocaleData::languageName(key).value_or(key);
}

std::string withoutLastCharacter(std::string_view text) {
    const auto characters = Text::characters(text);
    if (characters.empty()) return {};
    return std::string(text.substr(0, text.size() - characters.back().size()));
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> split;
    std::size_t start = 0;
    for (std::size_t newline; (newline = text.find('\n', start)) != std::string_view::npos;
         start = newline + 1)
        split.emplace_back(text.substr(start, newline - start));
    split.emplace_back(text.substr(start));
    return split;
}

std::optional<std::string> phraseMarkLine(std::string_view englishLine, std::string_view textLine, bool last,
                                          bool cjk) {
    const std::string e = Text::trimmedSpaces(englishLine);
    const std::string t = Text::trimmedSpaces(textLine);
    if (t.empty()) return std::nullopt;
    const bool ended = !e.empty() && isSentenceMark(e.back());
    const std::string beforeLast = withoutLastCharacter(e);
    const auto inner = std::count_if(beforeLast.begin(), beforeLast.end(), isSentenceMark);
    const bool closed = (!last && endsWithOneOf(t, middleMarks)) || endsWithOneOf(t, finalMarks) ||
                        endsWithOneOf(t, closingMarks);
    const auto characters = Text::characters(t);
    const auto marks = std::count_if(characters.begin(), characters.end(),
                                     [](std::string_view character) { return isAmong(character, allMarks); });
    if (inner >= 1 && marks == 0 && characters.size() >= 7) {
        const auto phrases = inner + (ended ? 1 : 0);
        return "\"" + t + "\" has no punctuation where the English has " + NumberText::integer(phrases) +
               " phrases (\"" + e + "\"). Keep the phrase marks" +
               (cjk ? " (、 between, 。 at the end)" : "") + ".";
    }
    if (ended && !e.ends_with("...") && !closed)
        return "\"" + t + "\" lost its final punctuation (English: \"" + e + "\"); keep the final mark" +
               (cjk ? " as 。" : "") + ".";
    return std::nullopt;
}

void checkNames(std::string_view text, const std::string& english, const std::vector<std::string>& names,
                std::vector<std::string>& problems) {
    std::vector<std::string> distinct;
    for (const auto* list : {&builtInNames, &names})
        for (const std::string& name : *list)
            if (!name.empty() && std::find(distinct.begin(), distinct.end(), name) == distinct.end())
                distinct.push_back(name);
    for (const std::string& name : distinct) {
        // Compiling the pattern costs far more than the plain searches that rule most names out.
        if (text.find(name) != std::string_view::npos || english.find(name) == std::string::npos) continue;
        const Regex standingAlone("(?<![\\p{L}])" + Regex::escaped(name) + "(?![\\p{L}])");
        if (standingAlone.found(english))
            problems.push_back("Keep \"" + name + "\" exactly as written; it's a name.");
    }
}

void checkScriptPunctuation(std::string_view text, const std::string& key, bool cjk,
                            std::vector<std::string>& problems) {
    const std::string language = languageName(key);
    if (!cjk) {
        if (text.find("。") != std::string_view::npos || text.find("、") != std::string_view::npos ||
            text.find("，") != std::string_view::npos)
            problems.push_back(language + " uses Latin punctuation (. ,), not 。、，.");
        return;
    }
    if (auto match = patterns().cjkLatinMark.firstMatch(text)) {
        const auto characters = Text::characters(*match);
        if (Text::trimmed(characters.back()).empty()) *match = withoutLastCharacter(*match);
        const std::string comma = key == "ja" ? "、" : "，";
        problems.push_back("Use 。 and " + comma + " in " + language + ", not \"" + *match + "\".");
    }
    if (const auto match = patterns().spaceBeforeCJKMark.firstMatch(text))
        problems.push_back("No space before \"" + Text::trimmedSpaces(*match) + "\".");
}

void checkChineseSpacing(std::string_view text, std::vector<std::string>& problems) {
    const auto match = patterns().latinNextToHan.firstMatch(text);
    if (!match) return;
    const auto characters = Text::characters(*match);
    problems.push_back("Add a space between Latin words and Chinese characters (\"" + *match + "\" → \"" +
                       std::string(characters.front()) + " " + std::string(characters.back()) + "\").");
}

void checkFrenchSpacing(std::string_view text, std::vector<std::string>& problems) {
    if (const auto match = patterns().frenchMarkAfterLetter.firstMatch(text)) {
        const auto characters = Text::characters(*match);
        const std::string mark(characters.back());
        const std::string letter(characters.front());
        const std::string space = mark == ":" ? "no-break space, U+00A0" : "narrow no-break space, U+202F";
        problems.push_back("French needs a space before \"" + mark + "\" (\"" + letter + " " + mark +
                           "\", ideally a " + space + "; use the same space everywhere).");
        return;
    }
    if (const auto match = patterns().frenchPlainSpace.firstMatch(text)) {
        const std::string mark(Text::characters(*match).back());
        const std::string space = mark == ":" ? "no-break space (U+00A0)" : "narrow no-break space (U+202F)";
        problems.push_back("Use a " + space + " before \"" + mark +
                           "\" in French, not a plain space, so it can't wrap onto its own line.");
    }
}

void checkSpanishMarks(std::string_view text, std::vector<std::string>& problems) {
    static const std::pair<std::string_view, std::string_view> pairs[] = {{"?", "¿"}, {"!", "¡"}};
    const std::vector<std::string> sentences = CopyCheck::sentences(text);
    for (const auto& [closing, opening] : pairs) {
        const bool unopened = std::any_of(
            sentences.begin(), sentences.end(),
            [closing = closing, opening = opening](const std::string& sentence) {
                return sentence.find(closing) != std::string::npos &&
                       sentence.find(opening) == std::string::npos;
            });
        if (unopened)
            problems.push_back("Spanish opens with " + std::string(opening) + " where a sentence ends with " +
                               std::string(closing) + ".");
    }
}

bool hasDoubleSpace(std::string_view text) {
    int run = 0;
    for (const char32_t scalar : Text::scalars(text)) {
        run = Text::isWhiteSpace(scalar) && !Text::isLineBreak(scalar) ? run + 1 : 0;
        if (run >= 2) return true;
    }
    return false;
}

} // namespace

std::string CopyCheck::scriptKey(std::string_view locale) {
    if (locale.starts_with("zh-Hant") || locale == "zh-TW" || locale == "zh-HK") return "zh-Hant";
    if (locale.starts_with("zh")) return "zh-Hans";
    return std::string(locale.substr(0, std::min(locale.find('-'), locale.find('_'))));
}

std::vector<std::string> CopyCheck::check(std::string_view text, std::string_view locale,
                                          const std::optional<std::string>& english,
                                          const std::vector<std::string>& names) {
    const std::string key = scriptKey(locale);
    const bool chinese = key.starts_with("zh");
    const bool cjk = key == "ja" || chinese;
    std::vector<std::string> problems;
    if (english && key != "th" && key != "lo") {
        const auto lines = phraseMarks(*english, text, cjk);
        problems.insert(problems.end(), lines.begin(), lines.end());
    }
    if (english) checkNames(text, *english, names, problems);
    checkScriptPunctuation(text, key, cjk, problems);
    if (chinese) checkChineseSpacing(text, problems);
    if (key == "fr") checkFrenchSpacing(text, problems);
    if (key == "es") checkSpanishMarks(text, problems);
    if (hasDoubleSpace(text)) problems.push_back("Double space.");
    const bool englishHasOuterSpace = english && Text::trimmedSpaces(*english) != *english;
    if (Text::trimmedSpaces(text) != text && !englishHasOuterSpace)
        problems.push_back("Leading or trailing space.");
    return problems;
}

std::vector<std::string> CopyCheck::phraseMarks(std::string_view english, std::string_view text, bool cjk) {
    std::vector<std::string> englishLines = lines(english);
    std::vector<std::string> textLines = lines(text);
    if (englishLines.size() != textLines.size()) {
        englishLines = {std::string(english)};
        textLines = {std::string(text)};
    }
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < textLines.size(); ++i)
        if (auto line = phraseMarkLine(englishLines[i], textLines[i], i + 1 == textLines.size(), cjk))
            problems.push_back(std::move(*line));
    return problems;
}

std::vector<std::string> CopyCheck::sentences(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isSentenceMark(text[i]) || text[i] == '\n') {
            pieces.emplace_back(text.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size()) pieces.emplace_back(text.substr(start));
    return pieces;
}

std::optional<std::string> CopyCheck::firstMatch(std::string_view text, std::string_view pattern) {
    return Regex(pattern).firstMatch(text);
}

} // namespace lumo
