#include "asc/AgentBrief.h"

#include "base/RecordJSON.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <set>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace lumo {

using namespace recordjson;

namespace {

constexpr std::array<std::string_view, 5> nameStopWords = {"For", "The", "And", "With", "Pro"};
constexpr std::array<std::string_view, 11> tokenStopWords = {"NEW", "AND", "THE", "FOR", "YOU", "OK",
                                                             "TV",  "AI",  "IT",  "US",  "UK"};
// A line whose letters are at least this share capitals is shouting, not naming a format.
constexpr double shoutingShare = 0.6;

template <std::size_t N> bool isOneOf(const std::array<std::string_view, N>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

bool isLetter(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0;
}
bool isNumber(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0;
}
bool isMark(UChar32 c) {
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0;
}

// Calls `visit` with each code point of UTF-8 text and the byte range it takes.
template <typename Visit> void forEachCodePoint(std::string_view text, Visit visit) {
    const auto length = static_cast<int32_t>(text.size());
    int32_t offset = 0;
    while (offset < length) {
        const int32_t start = offset;
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        visit(c, static_cast<std::size_t>(start), static_cast<std::size_t>(offset));
    }
}

// The text before the first match of `pattern`, or none when it does not occur.
std::optional<std::string> textBeforeFirstMatch(const char* pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
    icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(pattern), subject, 0, status);
    if (U_FAILURE(status) || !matcher.find(status)) return std::nullopt;
    std::string before;
    subject.tempSubString(0, matcher.start(status)).toUTF8String(before);
    return before;
}

std::vector<std::string> allMatches(const char* pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher reads the subject in place, so it must outlive the matching.
    const icu::UnicodeString subject = icu::UnicodeString::fromUTF8(text);
    icu::RegexMatcher matcher(icu::UnicodeString::fromUTF8(pattern), subject, 0, status);
    std::vector<std::string> matches;
    while (U_SUCCESS(status) && matcher.find(status)) {
        std::string match;
        matcher.group(status).toUTF8String(match);
        matches.push_back(std::move(match));
    }
    return matches;
}

std::vector<std::string> nameWords(std::string_view name) {
    std::vector<std::string> words;
    std::string current;
    forEachCodePoint(name, [&](UChar32 c, std::size_t start, std::size_t end) {
        if (isLetter(c) || isNumber(c) || c == '+' || (isMark(c) && !current.empty())) {
            current.append(name.substr(start, end - start));
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
    });
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

bool startsWithCapital(std::string_view word) {
    int32_t offset = 0;
    UChar32 first;
    U8_NEXT(word.data(), offset, static_cast<int32_t>(word.size()), first);
    return isLetter(first) && u_isUUppercase(first);
}

// Step one: the brand before a ":" or a spaced dash or bar, else the capitalised words of the name.
std::vector<std::string> brandCandidates(std::string_view name) {
    if (const auto prefix = textBeforeFirstMatch("\\s*(:|\\s[-\u2013\u2014|]\\s)", name)) {
        std::string brand = Text::trimmed(*prefix);
        if (brand.empty()) return {};
        return {brand};
    }
    std::vector<std::string> candidates;
    for (std::string& word : nameWords(name)) {
        if (Text::graphemeCount(word) >= 3 && startsWithCapital(word) && !isOneOf(nameStopWords, word)) {
            candidates.push_back(std::move(word));
        }
    }
    return candidates;
}

bool isShouting(std::string_view line) {
    std::size_t letters = 0;
    std::size_t capitals = 0;
    forEachCodePoint(line, [&](UChar32 c, std::size_t, std::size_t) {
        if (!isLetter(c)) return;
        ++letters;
        if (u_isUUppercase(c)) ++capitals;
    });
    return letters > 0 && static_cast<double>(capitals) / static_cast<double>(letters) >= shoutingShare;
}

// Step two: short all-capital tokens such as PDF or CSV in lines that are not written in capitals.
std::vector<std::string> tokenCandidates(std::string_view text) {
    std::string kept;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty() && !isShouting(line)) {
            if (!kept.empty()) kept += '\n';
            kept.append(line);
        }
        start = end + 1;
    }
    std::vector<std::string> tokens;
    for (std::string& token : allMatches("\\b[A-Z][A-Z0-9]{1,7}\\b", kept)) {
        if (!isOneOf(tokenStopWords, token)) tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace

std::vector<std::string> AgentBrief::doNotTranslateFor(std::string_view appName, std::string_view text) {
    std::vector<std::string> candidates = brandCandidates(appName);
    for (std::string& token : tokenCandidates(text))
        candidates.push_back(std::move(token));

    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (std::string& candidate : candidates) {
        if (seen.insert(Text::lowercased(candidate)).second) kept.push_back(std::move(candidate));
    }
    return kept;
}

nlohmann::json AgentBrief::Competitor::toJSON() const {
    return {{"country", country}, {"name", name}, {"ratings", ratings}, {"searches", searches}};
}

AgentBrief::Competitor AgentBrief::Competitor::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The competitor";
    requireObject(json, record);
    return Competitor{requiredText(json, record, "country"), requiredText(json, record, "name"),
                      requiredInteger(json, record, "ratings"), requiredTexts(json, record, "searches")};
}

nlohmann::json AgentBrief::toJSON() const {
    nlohmann::json purchasesJSON = nlohmann::json::array();
    for (const ASCPurchase& purchase : purchases)
        purchasesJSON.push_back(purchase.toJSON());
    nlohmann::json competitorsJSON = nlohmann::json::array();
    for (const Competitor& competitor : competitors)
        competitorsJSON.push_back(competitor.toJSON());
    nlohmann::json json = {{"app", app},
                           {"primaryLocale", primaryLocale},
                           {"categories", categories},
                           {"otherLanguages", otherLanguages},
                           {"purchases", std::move(purchasesJSON)},
                           {"doNotTranslate", doNotTranslate},
                           {"competitors", std::move(competitorsJSON)},
                           {"addNext", addNext},
                           {"notes", notes}};
    if (mainListing) json["mainListing"] = mainListing->toJSON();
    putOptional(json, "stringCatalog", stringCatalog);
    return json;
}

AgentBrief AgentBrief::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The agent brief";
    requireObject(json, record);
    AgentBrief brief;
    brief.app = requiredText(json, record, "app");
    brief.primaryLocale = requiredText(json, record, "primaryLocale");
    brief.categories = requiredTexts(json, record, "categories");
    if (const auto main = json.find("mainListing"); main != json.end() && !main->is_null()) {
        brief.mainListing = ListingText::fromJSON(*main);
    }
    brief.otherLanguages = requiredTexts(json, record, "otherLanguages");
    for (const nlohmann::json& item : requiredArray(json, record, "purchases")) {
        brief.purchases.push_back(ASCPurchase::fromJSON(item));
    }
    brief.doNotTranslate = requiredTexts(json, record, "doNotTranslate");
    for (const nlohmann::json& item : requiredArray(json, record, "competitors")) {
        brief.competitors.push_back(Competitor::fromJSON(item));
    }
    brief.stringCatalog = optionalText(json, record, "stringCatalog");
    brief.addNext = requiredTexts(json, record, "addNext");
    brief.notes = requiredTexts(json, record, "notes");
    return brief;
}

} // namespace lumo
