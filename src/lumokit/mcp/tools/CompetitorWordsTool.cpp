// competitor_words: the words competitors of one storefront put in their name and subtitle.
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/ResearchTools.h"
#include "mcp/tools/SearchableCountry.h"
#include "mcp/tools/ServerClients.h"
#include "mcp/tools/TrackedAppArgument.h"
#include "research/CompetitorWords.h"
#include "research/Competitors.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace lumo {

namespace {

// The first limit caps competitors the agent names, the second those picked from tracked keywords
// when it names none.
constexpr std::size_t competitorLimit = 10;
constexpr std::size_t defaultCompetitorLimit = 8;
constexpr std::size_t wordLimit = 40;
constexpr std::size_t namesPerWord = 3;

// Accepts text that is a number from end to end. std::from_chars takes a minus but no plus, so the
// plus is stripped by hand, and "+-5" is refused because it would otherwise be read as -5.
std::optional<int64_t> wholeNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring stop to reach the end rejects "12a", and the error code rejects empty text and
    // numbers too large for 64 bits.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An App Store id typed bare ("+123" too) or the digits of the first "id<digits>" in a link.
std::optional<int64_t> appStoreIDFromLink(std::string_view entry) {
    if (const auto number = wholeNumber(entry)) return number;
    // Moves past any "id" that no digit follows. In "video/id123" the match at 1 is followed by
    // "e", so the search goes on to the one at 6 and reads 123.
    for (auto at = entry.find("id"); at != std::string_view::npos; at = entry.find("id", at + 1)) {
        auto end = at + 2;
        while (end < entry.size() && isDigit(entry[end]))
            ++end;
        if (end > at + 2) return wholeNumber(entry.substr(at + 2, end - at - 2));
    }
    return std::nullopt;
}

// The first ten ids the entries give, each once: the lookup asks for an id only once anyway.
std::vector<int64_t> givenCompetitors(const std::vector<std::string>& entries) {
    std::vector<int64_t> ids;
    std::set<int64_t> seen;
    // Entries without a recognisable id are skipped without an error, and neither they nor repeats
    // count towards the ten.
    for (const auto& entry : entries)
        if (const auto id = appStoreIDFromLink(entry); id && seen.insert(*id).second) {
            ids.push_back(*id);
            if (ids.size() == competitorLimit) break;
        }
    return ids;
}

// The name, subtitle and keyword field of every listing language, in order.
std::vector<std::string> ownTexts(MCPServer& server, const TrackedApp& app) {
    std::vector<std::string> texts;
    for (const auto& language : server.currentListing(app))
        for (const auto* field : {&language.name, &language.subtitle, &language.keywords})
            if (*field) texts.push_back(**field);
    return texts;
}

// Lists the competitors first, then up to forty words in the order collected.
std::string wordsAnswer(const CompetitorWords& words, const std::string& shown) {
    std::string text = "Competitors in " + shown + ":";
    for (const auto& app : words.apps)
        text += "\n- " + app.name + (app.subtitle ? " \u2014 " + *app.subtitle : "") + " [" +
                std::to_string(app.ratings) + " ratings]";
    text += "\nWords (competitors using it; * = already in your listing):";
    for (std::size_t i = 0; i < std::min(words.words.size(), wordLimit); ++i) {
        const auto& word = words.words[i];
        std::string names;
        // Names are cut at three but the count is not: a word five competitors use shows 5
        // followed by three names.
        for (std::size_t n = 0; n < std::min(word.apps.size(), namesPerWord); ++n)
            names += (n == 0 ? "" : ", ") + word.apps[n];
        text += "\n" + std::string(word.alreadyUsed ? "*" : " ") + " " + word.word + ": " +
                std::to_string(word.apps.size()) + " \u2014 " + names;
    }
    return text;
}

} // namespace

std::string competitorWordsTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireTrackedApp(server, arguments);
    const auto country = searchableCountry(args::requiredString("country", arguments));
    const auto shown = Text::uppercased(country);

    auto ids = givenCompetitors(
        args::stringArrayArgument("competitors", arguments, args::listLength, args::noteLength));
    // The fallback also applies when entries were given but none held an id, so a list of
    // unreadable links gives the app's frequent rivals.
    if (ids.empty())
        ids = Competitors::frequent(server.store().keywordStatuses(app.id, country, 1), app.storeID,
                                    defaultCompetitorLimit);
    if (ids.empty())
        return "No competitors known in " + shown +
               " yet. Track keywords there first (research_keywords with save=true), or pass competitors.";

    // Read after the ids are settled, so a call with no competitors ends before the listing is
    // fetched.
    const auto texts = ownTexts(server, app);
    return wordsAnswer(
        CompetitorWords::collect(requirePublicStore(server), ids, country, texts, server.stopToken()), shown);
}

} // namespace lumo
