#include "research/CompetitorWords.h"

#include "base/LocaleData.h"
#include "base/Text.h"
#include "research/PublicStore.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_set>

namespace lumo {

namespace {

// The length of a text in UTF-16 code units, the unit in which page positions are measured.
std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (const char32_t scalar : Text::scalars(text))
        length += scalar > 0xFFFF ? 2 : 1;
    return length;
}

// One pass from left to right, so a decoded "&" never starts another entity ("&amp;lt;" is "&lt;").
std::string decodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> entities[] = {
        {"&amp;", "&"}, {"&#39;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}};
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto entity = std::find_if(std::begin(entities), std::end(entities), [&](const auto& pair) {
            return text.substr(i).starts_with(pair.first);
        });
        if (entity != std::end(entities)) {
            decoded += entity->second;
            i += entity->first.size();
        } else {
            decoded += text[i++];
        }
    }
    return decoded;
}

bool equalIgnoringCase(std::string_view a, std::string_view b, std::string_view language) {
    return Text::lowercasedIn(a, language) == Text::lowercasedIn(b, language);
}

// The words of a country's listings are in its language: Turkish ones lower-case "I" to "ı".
std::string languageOf(std::string_view country) {
    return LocaleData::likelyLanguage(country).value_or("en");
}

CompetitorWords::Word makeWord(const std::string& word, std::vector<const CompetitorWords::App*> users,
                               const std::set<std::string>& ownWords) {
    std::stable_sort(users.begin(), users.end(),
                     [](const auto* a, const auto* b) { return a->ratings > b->ratings; });
    CompetitorWords::Word made{word, {}, ownWords.contains(word)};
    for (const auto* app : users)
        made.apps.push_back(app->name);
    return made;
}

} // namespace

const std::vector<std::string>& CompetitorWords::stopWords() {
    static const std::vector<std::string> words = {
        "a",   "an",  "and", "the", "for", "of",  "to",  "in",   "on",  "with", "your", "you",
        "my",  "by",  "&",   "+",   "-",   "|",   "app", "apps", "de",  "la",   "le",   "les",
        "et",  "des", "du",  "y",   "el",  "los", "las", "para", "con", "und",  "der",  "die",
        "das", "für", "mit", "e",   "o",   "da",  "do",  "il",   "per"};
    return words;
}

bool CompetitorWords::isStopWord(std::string_view word) {
    static const std::unordered_set<std::string_view> set(stopWords().begin(), stopWords().end());
    return set.contains(word);
}

std::vector<std::string> CompetitorWords::tokens(std::string_view text, std::string_view language) {
    const std::string lowered = Text::nfc(Text::lowercasedIn(text, language));
    std::vector<std::string> words;
    for (const std::string_view piece : Text::runs(lowered, &Text::isAlphanumeric))
        if (Text::graphemeCount(piece) > 1 && !isStopWord(piece)) words.emplace_back(piece);
    return words;
}

std::optional<std::string> CompetitorWords::pageSubtitle(std::string_view page) {
    static constexpr std::string_view heading = "</h1>";
    static constexpr std::string_view marker = "<p class=\"subtitle";
    const std::size_t headingAt = page.find(heading);
    if (headingAt == std::string_view::npos) return std::nullopt;
    const std::size_t afterHeading = headingAt + heading.size();
    const std::size_t markerAt = page.find(marker, afterHeading);
    if (markerAt == std::string_view::npos) return std::nullopt;
    if (utf16Length(page.substr(afterHeading, markerAt - afterHeading)) > 399) return std::nullopt;
    const std::size_t tagEnd = page.find('>', markerAt + marker.size());
    if (tagEnd == std::string_view::npos) return std::nullopt;
    const std::size_t close = page.find("</p>", tagEnd + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string subtitle = decodeEntities(Text::trimmed(page.substr(tagEnd + 1, close - tagEnd - 1)));
    if (subtitle.empty()) return std::nullopt;
    return subtitle;
}

CompetitorWords CompetitorWords::collect(PublicStore& store, const std::vector<int64_t>& ids,
                                         std::string_view country, const std::vector<std::string>& ownTexts,
                                         std::stop_token stop) {
    std::vector<App> apps;
    for (const StoreApp& app : store.lookup(ids, country, stop)) {
        std::optional<std::string> subtitle;
        try {
            subtitle = store.appPage(app.id, country, stop);
        } catch (const std::exception&) {
            // A page that cannot be read costs the app its subtitle, unless the caller gave up.
            if (stop.stop_requested()) throw;
        }
        if (subtitle && app.genres &&
            std::any_of(app.genres->begin(), app.genres->end(), [&](const std::string& genre) {
                return equalIgnoringCase(genre, *subtitle, languageOf(country));
            }))
            subtitle.reset();
        apps.push_back(App{app.id, app.name, std::move(subtitle), app.ratings});
    }
    return build(std::string(country), std::move(apps), ownTexts);
}

CompetitorWords CompetitorWords::build(std::string country, std::vector<App> apps,
                                       const std::vector<std::string>& ownTexts) {
    const std::string language = languageOf(country);
    std::set<std::string> ownWords;
    for (std::string text : ownTexts) {
        std::replace(text.begin(), text.end(), ',', ' ');
        for (std::string& word : tokens(text, language))
            ownWords.insert(std::move(word));
    }

    std::map<std::string, std::vector<const App*>> users;
    for (const App& app : apps) {
        std::set<std::string> counted;
        for (std::string& word : tokens(app.name + " " + app.subtitle.value_or(""), language))
            if (counted.insert(word).second) users[std::move(word)].push_back(&app);
    }

    std::vector<Word> words;
    words.reserve(users.size());
    for (auto& [word, appsUsing] : users)
        words.push_back(makeWord(word, std::move(appsUsing), ownWords));
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        if (a.apps.size() != b.apps.size()) return a.apps.size() > b.apps.size();
        return Text::precedes(a.word, b.word);
    });
    return CompetitorWords{std::move(country), std::move(apps), std::move(words)};
}

nlohmann::json CompetitorWords::App::toJSON() const {
    nlohmann::json json = {{"id", id}, {"name", name}, {"ratings", ratings}};
    if (subtitle) json["subtitle"] = *subtitle;
    return json;
}

nlohmann::json CompetitorWords::Word::toJSON() const {
    return {{"word", word}, {"apps", apps}, {"alreadyUsed", alreadyUsed}};
}

nlohmann::json CompetitorWords::toJSON() const {
    nlohmann::json appList = nlohmann::json::array();
    for (const App& app : apps)
        appList.push_back(app.toJSON());
    nlohmann::json wordList = nlohmann::json::array();
    for (const Word& word : words)
        wordList.push_back(word.toJSON());
    return {{"country", country}, {"apps", std::move(appList)}, {"words", std::move(wordList)}};
}

} // namespace lumo
