// get_review_queue: the drafts of other agents that still wait for this agent's second opinion,
// with what the reviewer needs beside them. It only reads.
#include "apptext/AppStrings.h"
#include "apptext/AppStringsSource.h"
#include "asc/AppStoreConnect.h"
#include "base/Text.h"
#include "base/TextMatch.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/DraftTools.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ReviewTools.h"
#include "research/LocalWords.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/LocalWordsBasics.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <map>
#include <set>
#include <stop_token>

namespace lumo {

namespace {

using nlohmann::json;

// Lists are shortened so many drafts fit in one answer; a filtered read gives the whole text.
constexpr std::size_t queueTextLength = 280;

// Decides what belongs in this reviewer's queue, and is shared by the collectors for listings,
// strings, purchases and screenshot words. Each collector builds its own kind of subject key,
// which must match the form stored in reviewed.
struct QueueFilter {
    std::string reviewer;
    std::set<std::string> reviewed;
    std::optional<int64_t> proposalID;
    std::optional<std::string> locale;

    bool open(const std::string& author, const std::string& subject) const {
        return author != reviewer && !reviewed.contains(subject);
    }
    // A read narrowed to one draft or one locale is small enough to carry full descriptions.
    bool wholeTexts() const { return proposalID || locale; }
    // A listing draft asked for by id is the whole queue asked for.
    bool onlyListings() const { return proposalID.has_value(); }
};

// The live keywords the draft would drop. Live "timer,focus,study" against a draft of
// "focus,pomodoro" gives timer and study. The result is empty both when the draft leaves the
// keywords alone and when it drops none.
std::optional<std::vector<std::string>> removedLiveKeywords(const ListingText& draft,
                                                            const std::vector<ListingText>& current) {
    if (!draft.keywords) return std::nullopt;
    std::set<std::string> kept;
    for (const auto& term : Text::listItems(*draft.keywords))
        kept.insert(TextMatch::fold(term));
    const auto live = std::find_if(current.begin(), current.end(),
                                   [&](const ListingText& text) { return text.locale == draft.locale; });
    std::vector<std::string> removed;
    // A locale with no live listing or no live keywords is read as an empty list, so nothing
    // counts as removed. Terms are compared folded but reported in the live spelling and order.
    for (const auto& term : Text::listItems(live == current.end() ? "" : live->keywords.value_or("")))
        if (!kept.contains(TextMatch::fold(term))) removed.push_back(term);
    if (removed.empty()) return std::nullopt;
    return removed;
}

std::optional<std::vector<std::string>> englishKeptNotes(LumoStore& store, const std::string& appID,
                                                         const std::string& locale) {
    const std::string language = LocalWords::languageCode(locale);
    // Exceptions are English words kept in another language's texts, so an English locale has none
    // to show.
    if (language == "en") return std::nullopt;
    std::vector<std::string> notes;
    for (const auto& [folded, exception] : LocalWords::exceptions(store, appID, language))
        notes.push_back(exception.term + " (" + LocalWords::reasonRawValue(exception.reason) + ": " +
                        exception.why + ")");
    if (notes.empty()) return std::nullopt;
    std::sort(notes.begin(), notes.end(), Text::precedes);
    return notes;
}

std::vector<ListingItem> queueListingItems(MCPServer& server, const TrackedApp& app, const QueueFilter& filter,
                                           const std::vector<ListingText>& current) {
    std::vector<ListingItem> items;
    for (const auto& proposal : server.store().proposals(app.id, {"draft", "approved"})) {
        if (!filter.open(proposal.createdBy, Review::proposalSubject(proposal.id)) ||
            (filter.proposalID && *filter.proposalID != proposal.id) ||
            (filter.locale && *filter.locale != proposal.locale))
            continue;
        // Only the text shown is clipped. The removed keywords are worked out from the full
        // proposal, so shortening cannot make a keyword look dropped.
        items.push_back({proposal.id, proposal.locale, proposal.createdBy,
                         filter.wholeTexts() ? proposal.listing : proposal.listing.clipped(queueTextLength),
                         proposal.keywords, removedLiveKeywords(proposal.listing, current),
                         englishKeptNotes(server.store(), app.id, proposal.locale)});
    }
    return items;
}

std::shared_ptr<const AppStrings> queueStrings(LumoStore& store, const std::string& appID,
                                               std::stop_token stop) {
    const auto path = store.appSetting(appID, "stringCatalog");
    if (!path) return nullptr;
    try {
        return AppStringsSource::open(*path, appID, {}, false, stop);
    } catch (const std::exception&) {
        // A source that can't be opened just has nothing to show.
        return nullptr;
    }
}

// A listing locale also takes drafts of its plain language (fr-FR takes fr).
bool stringMatchesLocale(const std::optional<std::string>& locale, const std::string& language) {
    // The hyphen keeps the match on a whole language code: "fil" does not take drafts of "fi". It
    // also works one way only, so a filter of "fr" does not take a draft stored as "fr-FR".
    return !locale || *locale == language || locale->starts_with(language + "-");
}

void addQueueStrings(MCPServer& server, const TrackedApp& app, const QueueFilter& filter, int64_t limit,
                     ReviewQueueAnswer& answer) {
    auto& store = server.store();
    const auto strings = queueStrings(store, app.id, server.stopToken());
    // Without a readable source no string draft is listed or counted.
    if (!strings) return;
    // Holds pointers into the entries that strings owns, so it must not outlive that shared
    // pointer. emplace keeps the first entry if a key occurs twice.
    std::map<std::string, const AppStrings::Entry*> entries;
    for (const auto& entry : strings->entries())
        entries.emplace(entry.key, &entry);
    for (const auto& draft : store.stringDrafts(app.id)) {
        if (!filter.open(draft.createdBy, Review::stringSubject(draft.language, draft.key)) ||
            !stringMatchesLocale(filter.locale, draft.language))
            continue;
        // The count goes up before the limit is applied, so it covers all waiting drafts: with a
        // limit of 60 and 75 matches, 60 are listed and the count reaches 75.
        if (++answer.stringsWaiting > limit) continue;
        const auto entry = entries.find(draft.key);
        const bool known = entry != entries.end();
        // A draft whose key is no longer in the source is still shown, with the key itself
        // standing for the source text and no comment.
        answer.strings.push_back({draft.language, draft.key, known ? entry->second->source : draft.key,
                                  known ? entry->second->comment : std::nullopt, draft.value, draft.createdBy});
    }
}

// Each purchase's text in the main language as App Store Connect holds it, by purchase id.
std::map<std::string, ASCPurchase::Text> mainPurchaseTexts(MCPServer& server, const TrackedApp& app) {
    std::map<std::string, ASCPurchase::Text> texts;
    if (!server.asc() || !app.ascID) return texts;
    try {
        for (const auto& purchase : server.asc()->context(*app.ascID, server.stopToken()).purchases) {
            // Skipped because front() below needs at least one text. A purchase with no text in
            // the primary language falls back to its first one.
            if (purchase.texts.empty()) continue;
            const auto main = std::find_if(purchase.texts.begin(), purchase.texts.end(),
                                           [&](const auto& text) { return text.locale == app.primaryLocale; });
            texts.emplace(purchase.id, main == purchase.texts.end() ? purchase.texts.front() : *main);
        }
    } catch (const std::exception&) {
        // Without App Store Connect the drafts are shown without their English texts.
    }
    return texts;
}

std::vector<PurchaseItem> queuePurchaseItems(MCPServer& server, const TrackedApp& app, const QueueFilter& filter) {
    std::vector<PurchaseDraft> waiting;
    for (auto& draft : server.store().purchaseDrafts(app.id, {"draft", "approved"}))
        if (filter.open(draft.createdBy, draft.reviewSubject())) waiting.push_back(std::move(draft));
    // App Store Connect is asked only when a draft waits, so an empty queue costs no request.
    if (waiting.empty()) return {};
    const auto mainTexts = mainPurchaseTexts(server, app);
    std::vector<PurchaseItem> items;
    for (const auto& draft : waiting) {
        PurchaseItem item{draft.id, draft.productID, draft.locale, draft.createdBy, draft.name, draft.description,
                          std::nullopt, std::nullopt};
        if (const auto main = mainTexts.find(draft.purchaseID); main != mainTexts.end()) {
            // Despite the field names, this is the text in the app's primary language, or the
            // fallback that mainPurchaseTexts chose.
            item.englishName = main->second.name;
            item.englishDescription = main->second.description;
        }
        items.push_back(std::move(item));
    }
    return items;
}

// A translation is reviewed only while it was written from the main language's current words; the
// main language's own set always is current.
bool isCurrentShotsSet(const ScreenshotCopy::LocaleSet& set, const ScreenshotCopy::LocaleSet* main) {
    // Compares addresses, so both arguments must point into the same loaded copy; a copied set
    // would not be recognized as the main one. With no main set, only a set without a recorded
    // source version counts as current.
    if (&set == main) return true;
    return main ? set.sourceVersion == main->version : !set.sourceVersion;
}

std::vector<ShotsItem> queueShotsItems(LumoStore& store, const TrackedApp& app, const QueueFilter& filter) {
    const auto copy = ScreenshotCopy::load(app.id, store);
    const auto* main = copy.set(app.primaryLocale);
    std::vector<ShotsItem> items;
    // The map keeps the locales in ascending order of their UTF-8 bytes, which is scalar order.
    for (const auto& [locale, set] : copy.sets) {
        // The version is part of the subject, so a new version of a set waits again for someone
        // who reviewed the earlier one. Approved sets are left out here, whereas approved listing
        // proposals stay in the queue.
        if (!filter.open(set.author, ScreenshotCopy::reviewSubject(set.locale, set.version)) || set.isApproved() ||
            (filter.locale && *filter.locale != set.locale) || !isCurrentShotsSet(set, main))
            continue;
        // Translations carry the main language's items for comparison; the main set itself has
        // nothing to be compared with.
        items.push_back({set.locale, set.version, set.author, set.items,
                         main && &set != main ? std::optional(main->items) : std::nullopt, set.keptAsIs,
                         set.ruleNotes});
    }
    return items;
}

} // namespace

std::string getReviewQueueTool(MCPServer& server, const json& arguments) {
    auto& store = server.store();
    const TrackedApp app = requireKnownApp(server, arguments);
    // Bounds only the strings. The lower end of 1 matters for the empty check below: a limit of 0
    // would list no strings even while some wait, and the tool would answer that nothing is left
    // to review.
    const int64_t limit = std::clamp<int64_t>(args::optionalInteger("limit", arguments).value_or(60), 1, 200);
    // The reviewer is the connected client's own name, not an argument, and it must equal the
    // stored author exactly for a draft to count as the reviewer's own.
    QueueFilter filter{server.clientName(), store.reviewedSubjects(app.id, server.clientName()),
                       args::optionalInteger("proposal_id", arguments), args::optionalString("locale", arguments)};
    // Checked up front so that a wrong id ends the call instead of looking like an empty queue.
    if (filter.proposalID) drafts::requireListingDraft(store, app.id, *filter.proposalID);
    const auto current = server.currentListing(app);
    const auto mainListing = server.mainListing(app, current);

    ReviewQueueAnswer answer;
    answer.reviewer = filter.reviewer;
    answer.listings = queueListingItems(server, app, filter, current);
    // With a proposal_id the other three lists stay empty, and their sources are not read.
    if (!filter.onlyListings()) {
        addQueueStrings(server, app, filter, limit, answer);
        answer.purchases = queuePurchaseItems(server, app, filter);
        answer.screenshotCopy = queueShotsItems(store, app, filter);
    }
    if (answer.listings.empty() && answer.strings.empty() && answer.purchases.empty() && answer.screenshotCopy.empty())
        return "Nothing to review for " + filter.reviewer + ": everything is either yours or already reviewed by you.";

    if (filter.wholeTexts()) {
        answer.mainLanguage = mainListing;
    } else {
        answer.note = "Long descriptions are shortened here; call again with proposal_id or locale for the full text.";
        // There may be no main listing at all; mainLanguage is then left unset, and the drafts are
        // still returned.
        if (mainListing) answer.mainLanguage = mainListing->clipped(queueTextLength);
    }
    return jsonText(answer.toJSON());
}

} // namespace lumo
