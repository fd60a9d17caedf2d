/*
 * Audits an app's listing against its stored keyword checks and answers as JSON, with the drafts
 * given by ID laid over the current listing first. The summary and the keyword advice are computed
 * from the statuses of the whole app; a country then narrows what is shown and never what is
 * judged. Advice is keyed by keyword ID, which is how the list and the swap join it to the
 * statuses. A keyword swap is looked for when a country is given, since it needs one storefront's
 * locale and listing.
 */
#include "mcp/tools/KeywordPlanTools.h"

#include "base/LumoError.h"
#include "base/TextMatch.h"
#include "mcp/JSONText.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/DraftTools.h"
#include "mcp/tools/SearchableCountry.h"
#include "research/Auditor.h"
#include "research/LocalWords.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

using nlohmann::json;

const char* const adviceNote =
    "Estimates from the stored weekly checks, never orders. keep = ranking and holding or rising; replace = not ranking or sliding for 3+ checks over 2+ weeks, with little demand or strong competition; try = searched words the listing doesn't use yet. "
    "Keywords still to watch are left out.";

const char* const nothingToAudit =
    "No checked keywords yet. Research and save some with research_keywords first.";

// The live listing with this app's drafts laid over it; with nothing at all, the app's name alone.
std::vector<ListingText> workingListings(MCPServer& server, const TrackedApp& app,
                                         const std::vector<int64_t>& ids) {
    // Drafts are fetched before anything is laid, in the order the IDs were passed. An ID that
    // isn't a draft of this app throws and ends the whole call, so no audit quietly leaves a
    // requested draft out.
    std::vector<ListingText> laid;
    for (const int64_t id : ids)
        laid.push_back(drafts::requireListingDraft(server.store(), app.id, id).listing);
    auto listings = Auditor::applyingDrafts(server.currentListing(app), laid);
    if (listings.empty()) {
        ListingText nameOnly;
        nameOnly.locale = app.primaryLocale;
        nameOnly.name = app.name;
        listings.push_back(std::move(nameOnly));
    }
    return listings;
}

std::vector<KeywordStatus> ofCountry(const std::vector<KeywordStatus>& statuses,
                                     const std::optional<std::string>& country) {
    // No country means no narrowing, so the full list is returned; otherwise the order of the kept
    // statuses doesn't change.
    if (!country) return statuses;
    std::vector<KeywordStatus> kept;
    for (const auto& status : statuses)
        if (status.keyword.country == *country) kept.push_back(status);
    return kept;
}

json adviceList(const std::vector<KeywordStatus>& statuses, const std::map<int64_t, KeywordAdvice>& advice) {
    // Holds the verdict as text, so the sort below orders by the word the agent reads and not by
    // the enum's order.
    struct Entry {
        std::string verdict, country, term, trend, reason;
    };
    std::vector<Entry> entries;
    for (const auto& status : statuses) {
        const auto found = advice.find(status.keyword.id);
        // A keyword without advice is skipped as well as one to watch, which also keeps the
        // dereferences of found below valid.
        if (found == advice.end() || found->second.verdict == KeywordAdvice::Verdict::watch) continue;
        entries.push_back({KeywordAdvice::verdictText(found->second.verdict), status.keyword.country,
                           status.keyword.term, found->second.trend.text(), found->second.reason});
    }
    // Compares verdict, then country, then term, which makes the order independent of the store's.
    // A "keep" in us comes before a "replace" in de, because the country counts only between equal
    // verdicts.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.verdict, a.country, a.term) < std::tie(b.verdict, b.country, b.term);
    });
    json list = json::array();
    for (const auto& entry : entries)
        list.push_back({{"country", entry.country},
                        {"term", entry.term},
                        {"verdict", entry.verdict},
                        {"trend", entry.trend},
                        {"reason", entry.reason}});
    return list;
}

// The listing locale a country's keyword field is judged in: the first of the storefront's locales
// in the country's main language.
std::optional<std::string> swapLocale(const std::string& country) {
    // An unknown storefront gives no locale, and so does one without a locale in the main
    // language; the caller then offers no swap.
    const auto storefront = Catalog::storefront(country);
    if (!storefront) return std::nullopt;
    const auto language = LocalWords::countryLanguage(country);
    // The catalog's order decides between locales of one language: for the main language fr and
    // the locales en-CA, fr-CA, fr-FR the answer is fr-CA.
    for (const auto& locale : storefront->locales())
        if (LocalWords::languageCode(locale) == language) return locale;
    return std::nullopt;
}

// The country's keywords without those the local-word rule refuses, so a swap never suggests adding
// an English copy.
std::vector<KeywordStatus> localWordsOnly(LumoStore& store, const std::string& appID,
                                          const std::vector<KeywordStatus>& statuses,
                                          const std::string& locale) {
    // The locale is reduced to its language because both the flags and the recorded exceptions are
    // asked for by language. Terms go in as one batch, together with the app's English terms and
    // names from the store.
    const auto language = LocalWords::languageCode(locale);
    std::vector<std::string> terms;
    for (const auto& status : statuses)
        terms.push_back(status.keyword.term);
    // Terms are folded here and again in the lookup below. Both sides must use the same fold, or a
    // refused term would slip back into the swap.
    std::set<std::string> refused;
    for (const auto& flag :
         LocalWords::flags(terms, language, LocalWords::englishTerms(store, appID),
                           LocalWords::names(store, appID), LocalWords::exceptions(store, appID, language)))
        refused.insert(TextMatch::fold(flag.term));
    std::vector<KeywordStatus> kept;
    for (const auto& status : statuses)
        if (refused.count(TextMatch::fold(status.keyword.term)) == 0) kept.push_back(status);
    return kept;
}

std::optional<json> keywordSwap(LumoStore& store, const std::string& appID, const std::string& country,
                                const std::vector<KeywordStatus>& statuses,
                                const std::vector<ListingText>& listings,
                                const std::map<int64_t, KeywordAdvice>& advice) {
    // Three things can be missing in turn: a locale for the country, a listing in that locale, and
    // a pair worth swapping. Each ends in nullopt, and the answer then has no swap at all.
    const auto locale = swapLocale(country);
    if (!locale) return std::nullopt;
    const auto listing = std::find_if(listings.begin(), listings.end(),
                                      [&](const ListingText& text) { return text.locale == *locale; });
    if (listing == listings.end()) return std::nullopt;
    // The statuses come in already narrowed to the country, while the advice map still covers the
    // whole app; the extra entries do no harm because it is keyed by keyword ID.
    const auto swap = KeywordAdvice::swap(localWordsOnly(store, appID, statuses, *locale), advice, *listing);
    if (!swap) return std::nullopt;
    return json{{"locale", *locale},
                {"remove", swap->remove.keyword.term},
                {"add", swap->add.keyword.term},
                {"why", swap->removeReason + " " + swap->addReason}};
}

} // namespace

std::string getAuditTool(MCPServer& server, const json& arguments) {
    const auto appID = args::requiredString("app_id", arguments);
    const auto app = server.store().app(appID);
    if (!app) args::refuseUnknownApp(appID);
    const auto ids = args::integerArrayArgument("proposal_ids", arguments);
    auto country = args::optionalString("country", arguments);
    if (country) country = storefrontCountry(*country);
    const auto listings = workingListings(server, *app, ids);
    // Read without a country so that the summary and the advice see the whole app, even when one
    // country is asked for.
    const auto statuses = server.store().keywordStatuses(app->id, std::nullopt);
    const auto summary = Auditor::summary(statuses, listings, app->primaryLocale, app->storeID);

    // A copy is narrowed because the full summary is needed again below, to name the audited
    // countries in a refusal.
    AuditSummary shown = summary;
    if (country) {
        shown.countries.clear();
        // The overall score would not describe a single country, so it is replaced by that
        // country's own. With us at 70 and de at 40, asking for de shows one entry and the score
        // 40.
        shown.score.reset();
        for (const auto& audit : summary.countries)
            if (audit.country == *country) shown.countries.push_back(audit);
        if (!shown.countries.empty()) shown.score = shown.countries.front().score;
        // Tells a country without checked keywords apart from an app without them: the first is
        // refused with the countries that were audited, the second gets the plain sentence below.
        if (shown.countries.empty() && !summary.countries.empty()) {
            std::vector<std::string> audited;
            for (const auto& audit : summary.countries)
                audited.push_back(audit.country);
            args::refuseUnmatchedCountry(*country, audited, "checked keywords", "get_audit");
        }
    }
    if (shown.countries.empty()) return nothingToAudit;

    const auto advice = Auditor::keywordAdvice(statuses, listings, app->primaryLocale);
    const auto asked = ofCountry(statuses, country);
    json countries = json::array();
    for (const auto& audit : shown.weakestFirst())
        countries.push_back(audit.toJSON());
    // The draft IDs are echoed, so the agent can tell an audit of drafts from one of the current
    // listing; the array is empty when none were passed.
    json out{{"advice_note", adviceNote},
             {"countries", std::move(countries)},
             {"keyword_advice", adviceList(asked, advice)},
             {"with_drafts", ids}};
    if (shown.score) out["score"] = *shown.score;
    // Passes asked, not statuses, so a word from another country can't end up in this country's
    // swap.
    if (country)
        if (auto swap = keywordSwap(server.store(), app->id, *country, asked, listings, advice))
            out["keyword_swap"] = std::move(*swap);
    return jsonText(out);
}

} // namespace lumo
