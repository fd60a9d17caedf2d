/*
 * Builds the JSON brief an agent reads before it writes for an app. The tool reads the current
 * listing, the optional App Store Connect context, the glossary and the stored keywords, and
 * helpers turn these into the parts of an AgentBrief. The main listing is picked from the texts
 * read first, and it then decides both the words to leave untranslated and which locales count as
 * other languages. A country argument narrows the competitors and the local-word notes; the rest
 * of the brief covers the whole app.
 */
#include "asc/AgentBrief.h"
#include "asc/AppStoreConnect.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/AppCompetitors.h"
#include "mcp/tools/AppTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/SearchableCountry.h"
#include "research/LocalWords.h"
#include "store/Catalog.h"
#include "store/LanguageReach.h"
#include "store/LumoStore.h"

#include <set>

namespace lumo {

namespace {

constexpr std::size_t addNextLimit = 12;
constexpr std::size_t flaggedWordsShown = 8;

const char* const listingLimitsNote =
    "Listing limits: name and subtitle 30 characters, keyword field 100, promotional text 170, description 4000.";
const char* const notConnectedNote =
    "App Store Connect isn't connected, so categories and in-app purchases are missing.";
const char* const localWordRuleNote =
    "Local-word rule: outside English, every subtitle word, keyword and tracked word is what people in that country type. "
    "English stays only as a name with no local word, when the English spelling is also the local word, or when people there search it in English (english_ok with a reason).";

// Categories and purchases; an unreadable context is only a gap in the brief.
std::optional<ASCContext> readContext(MCPServer& server, const TrackedApp& app) {
    // Both the app's App Store Connect ID and a connection are needed; this check is what makes
    // the two dereferences below valid.
    if (!app.ascID || server.asc() == nullptr) return std::nullopt;
    try {
        // The server's stop token goes along, so the read can end when the server is asked to
        // stop.
        return server.asc()->context(*app.ascID, server.stopToken());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Glossary terms first, then the words derived from the app's name and main listing; the first
// spelling of a term wins over later ones that differ only in letter case.
std::vector<std::string> doNotTranslate(const std::vector<GlossaryTerm>& glossary, const TrackedApp& app,
                                        const std::optional<ListingText>& mainListing) {
    std::vector<std::string> terms;
    for (const GlossaryTerm& entry : glossary)
        terms.push_back(entry.term);
    // Parts the listing lacks are skipped. Without a main listing the joined text has nothing in
    // it, and the app's name is all the derivation has to work from.
    std::vector<std::string> listingParts;
    if (mainListing)
        for (const auto& part : {mainListing->name, mainListing->subtitle, mainListing->description})
            if (part) listingParts.push_back(*part);
    for (auto& word : AgentBrief::doNotTranslateFor(app.name, Text::joined(listingParts, " ")))
        terms.push_back(std::move(word));

    // Glossary terms were pushed first, so this single pass in order lets their spelling win. With
    // a glossary term "FaceTime" and a derived "Facetime", both give the key "facetime" and
    // "FaceTime" stays. Normalizing to NFC after lowercasing makes an accented letter match
    // whether it is stored as one code point or as a letter plus a combining mark.
    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (auto& term : terms)
        if (seen.insert(Text::nfc(Text::lowercased(term))).second) kept.push_back(std::move(term));
    return kept;
}

std::optional<std::string> localWordNote(const LocalWords::CountryCheck& check) {
    // A mostly English list asks for a redo, even if it also holds copied words; copied words
    // alone ask for a fix. A country with neither gives no note.
    const bool redo = check.mostlyEnglish();
    if (!redo && !check.hasCopied()) return std::nullopt;
    std::vector<std::string> shown;
    for (const auto& flag : check.flagged) {
        // Tested before the push, so with 11 flagged words the note names the first 8. The summary
        // still comes from the whole check.
        if (shown.size() == flaggedWordsShown) break;
        shown.push_back(flag.term);
    }
    return std::string(redo ? "Redo " : "Fix ") + Text::uppercased(check.country) + ": " + check.summary() +
           " (" + Text::joined(shown, ", ") +
           "). Track the words people there type, then drop_keyword the English copies.";
}

std::vector<std::string> notes(MCPServer& server, const TrackedApp& app,
                               const std::vector<GlossaryTerm>& glossary, bool hasContext,
                               const std::optional<std::string>& country) {
    // The fixed notes surround the glossary's own, and the notes per country come last because
    // their number varies with the app.
    std::vector<std::string> lines{listingLimitsNote};
    for (const GlossaryTerm& entry : glossary)
        if (entry.note) lines.push_back(entry.term + ": " + *entry.note);
    if (!hasContext) lines.push_back(notConnectedNote);
    lines.push_back(localWordRuleNote);
    for (const auto& check : LocalWords::check(server.store(), app.id)) {
        // The check runs over the whole app and the country merely picks from its results. The
        // comparison is exact, so country must be in the form storefrontCountry gives.
        if (country && check.country != *country) continue;
        if (auto note = localWordNote(check)) lines.push_back(std::move(*note));
    }
    return lines;
}

std::vector<std::string> otherLanguages(const std::vector<ListingText>& texts,
                                        const std::optional<ListingText>& mainListing) {
    std::vector<std::string> locales;
    // Without a main listing there is nothing to leave out, and each locale of the listing is
    // returned.
    for (const ListingText& text : texts)
        if (!mainListing || text.locale != mainListing->locale) locales.push_back(text.locale);
    return locales;
}

// The missing default locales that would make the listing native in the most storefronts.
std::vector<std::string> addNext(const std::vector<ListingText>& texts) {
    std::vector<std::string> locales;
    for (const ListingText& text : texts)
        locales.push_back(text.locale);
    std::vector<std::string> lines;
    // Gaps are taken in the order LanguageReach gives them, so the limit cuts the tail: of 20 gaps
    // the first 12 become lines. A change to that order changes which locales are suggested.
    for (const auto& gap : LanguageReach(locales, Catalog::storefronts()).gaps) {
        if (lines.size() == addNextLimit) break;
        lines.push_back(gap.locale + " (default in " +
                        NumberText::integer(static_cast<int64_t>(gap.countries.size())) + " countries)");
    }
    return lines;
}

std::optional<std::string> lowercasedCountry(const nlohmann::json& arguments) {
    auto country = args::optionalString("country", arguments);
    // A missing country stays nullopt, which the callers below read as no narrowing.
    if (country) country = storefrontCountry(*country);
    return country;
}

} // namespace

std::string getAppContextTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    LumoStore& store = server.store();
    const auto texts = server.currentListing(app);
    const auto mainListing = server.mainListing(app, texts);
    // An empty context doesn't stop the brief: categories and purchases keep their defaults, and
    // notes is told through has_value() to add the line about the connection.
    const auto context = readContext(server, app);
    const auto glossary = server.glossaryTerms(app.id);
    const auto country = lowercasedCountry(arguments);

    AgentBrief brief;
    brief.app = app.name;
    brief.primaryLocale = app.primaryLocale;
    if (context) {
        brief.categories = context->categories;
        brief.purchases = context->purchases;
    }
    brief.mainListing = mainListing;
    brief.doNotTranslate = doNotTranslate(glossary, app, mainListing);
    // Statuses are read without a country filter; appCompetitors gets the country and the app's
    // own store ID alongside them.
    brief.competitors = appCompetitors(store.keywordStatuses(app.id, std::nullopt), app.storeID, country);
    brief.stringCatalog = store.appSetting(app.id, "stringCatalog");
    brief.notes = notes(server, app, glossary, context.has_value(), country);
    brief.otherLanguages = otherLanguages(texts, mainListing);
    brief.addNext = addNext(texts);
    return jsonText(brief.toJSON());
}

} // namespace lumo
