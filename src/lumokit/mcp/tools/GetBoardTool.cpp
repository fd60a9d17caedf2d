/*
 * Renders the keyword board as text, one line per keyword, after a line for each country that
 * breaks the local-word rule. The tool checks the app, settles the country, reads the statuses and
 * tells an empty country apart from an empty board before it formats anything. The small text
 * helpers each turn one part of a status into words, and boardLine puts them together in a fixed
 * order.
 */
#include "mcp/tools/KeywordPlanTools.h"

#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AnswerText.h"
#include "mcp/tools/SearchableCountry.h"
#include "research/LocalWords.h"
#include "store/LumoStore.h"

namespace lumo {

namespace {

// A country breaks the rule seriously when most of its words are English, or when it copies any word
// from the English list.
bool isSerious(const LocalWords::CountryCheck& check) {
    return check.mostlyEnglish() || check.hasCopied();
}

std::string seriousLocalWordLine(const LocalWords::CountryCheck& check) {
    // A mostly English list is to be redone as a whole, so its note stops at the summary.
    // Otherwise the flagged words are named, since those are what has to change.
    std::string note = "Local-word rule: " + check.summary();
    if (check.mostlyEnglish()) return note + ". Redo this country's list in the local language.";
    std::vector<std::string> terms;
    for (const auto& flag : check.flagged)
        terms.push_back(flag.term);
    return note + ": " + Text::joined(terms, ", ") + ". Replace them with local words or record a reason.";
}

std::string rankText(const KeywordStatus& status) {
    // Three states are kept apart: no check stored, a check that found no rank, and a rank such as
    // "#12". The order matters, as the rank can be read only from an existing check.
    if (!status.latest()) return "not checked";
    if (!status.latest()->rank) return "not found";
    return "#" + NumberText::integer(*status.latest()->rank);
}

std::string movementText(const KeywordStatus::Movement& movement) {
    using Kind = KeywordStatus::Movement::Kind;
    switch (movement.kind) {
    case Kind::moved:
        // The sign carries the direction: 3 places reads "up 3", and -3 is negated to read "down
        // 3".
        return movement.places > 0 ? "up " + NumberText::integer(movement.places)
                                   : "down " + NumberText::integer(-movement.places);
    case Kind::unchecked:
        return "";
    case Kind::firstCheck:
        return "first check";
    case Kind::same:
        return "no change";
    case Kind::entered:
        return "entered results";
    case Kind::dropped:
        return "dropped out";
    }
    // Reached only by a value outside the cases above; it gives the function a result on that path
    // too.
    return "";
}

std::string popularityText(const KeywordStatus& status) {
    // Apple's figure wins over the estimate. An Apple record without a popularity still changes
    // the suffix, so the agent can tell a word missing from Apple's lists from one with no record
    // at all.
    if (status.apple && status.apple->popularity)
        return "pop " + NumberText::integer(*status.apple->popularity) + " (Apple)";
    // An unchecked keyword shows 0 here and for the difficulty in boardLine; the "not checked"
    // rank text is what tells it from a real 0.
    const int64_t estimate = status.latest() ? status.latest()->popularity : 0;
    const char* source = status.apple ? " (est.; not in Apple's top-500 lists)" : " (est.)";
    return "pop " + NumberText::integer(estimate) + source;
}

std::string boardLine(const KeywordStatus& status) {
    const auto& keyword = status.keyword;
    std::string term = keyword.term;
    if (keyword.meaning && !keyword.meaning->empty()) term += " (" + *keyword.meaning + ")";
    return answer::pieces({Text::uppercased(keyword.country), term, "idea: " + keyword.idea, rankText(status),
                           movementText(status.movement()), popularityText(status),
                           "diff " + NumberText::integer(status.latest() ? status.latest()->difficulty : 0)});
}

} // namespace

std::string getBoardTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto appID = args::requiredString("app_id", arguments);
    auto country = args::optionalString("country", arguments);
    // Checked before the country, so a call with both wrong is told about the app first.
    if (!server.store().app(appID)) args::refuseUnknownApp(appID);
    if (country) country = searchableCountry(*country);
    // A board line shows the rank and its move since the check before: two checks per keyword.
    const auto statuses = server.store().keywordStatuses(appID, country, 2);
    // An empty result with a country may only mean that the keywords are elsewhere. The app's
    // keywords are then read for all countries, and if there are some, the refusal is given the
    // countries they belong to.
    if (statuses.empty() && country) {
        std::vector<std::string> tracked;
        for (const auto& keyword : server.store().keywords(appID, std::nullopt, false))
            tracked.push_back(keyword.country);
        if (!tracked.empty()) args::refuseUnmatchedCountry(*country, tracked, "tracked keywords", "get_board");
    }
    if (statuses.empty()) return "No tracked keywords yet.";

    // The rule is judged over the whole app; the country only selects which notes are shown.
    const auto wanted = country ? std::optional(Text::lowercased(*country)) : std::nullopt;
    std::vector<std::string> lines;
    for (const auto& check : LocalWords::check(server.store(), appID))
        if (isSerious(check) && (!wanted || check.country == *wanted)) lines.push_back(seriousLocalWordLine(check));
    for (const auto& status : statuses)
        lines.push_back(boardLine(status));
    return answer::lines(lines);
}

} // namespace lumo
