/*
 * Compares the live listing with a proposal and labels the listing's words with their ranks. The
 * callers look up the live texts and the proposal first, then pass the texts to the row builder
 * and the wording functions. Chips take a second path: the listing yields phrases without repeats,
 * and each phrase is matched to a tracked keyword and that keyword's advice. Nothing is stored
 * between calls, but the proposal comes back as a pointer into the caller's list.
 */
#include "app/model/mainlanguage/MainLanguageTexts.h"

#include "app/model/BoardCellLook.h"
#include "app/model/RankText.h"
#include "app/model/WordDiff.h"
#include "base/Text.h"
#include "base/TextMatch.h"

#include <set>

namespace lumo {

namespace {

// The first match in list order wins. The pointer refers to an element of the caller's vector, so
// it must not outlive that vector or a change to it.
const Proposal* mainProposalWith(const std::vector<Proposal>& proposals, const std::string& locale,
                                 const std::string& status) {
    for (const Proposal& proposal : proposals)
        if (proposal.locale == locale && proposal.status == status) return &proposal;
    return nullptr;
}

} // namespace

std::optional<ListingText> MainLanguageTexts::current(const std::optional<ASCListing>& listing,
                                                      const std::string& locale) {
    if (!listing) return std::nullopt;
    for (const ListingText& language : listing->languages)
        if (language.locale == locale) return language;
    return std::nullopt;
}

const Proposal* MainLanguageTexts::proposal(const std::vector<Proposal>& proposals,
                                            const std::string& locale) {
    // Two passes over the list let a draft win even when an approved proposal stands before it.
    if (const Proposal* draft = mainProposalWith(proposals, locale, "draft")) return draft;
    return mainProposalWith(proposals, locale, "approved");
}

MainLanguageTexts::LiveListing MainLanguageTexts::liveListing(const std::optional<ASCListing>& listing,
                                                              bool hasCurrent, bool loading) {
    // Texts already at hand outrank a running load, so reloading doesn't turn a filled column back
    // to "reading".
    if (hasCurrent) return LiveListing::read;
    if (loading) return LiveListing::reading;
    return listing ? LiveListing::read : LiveListing::notRead;
}

std::string MainLanguageTexts::subtitle(bool hasProposal, LiveListing live) {
    if (!hasProposal) return "This is what's in App Store Connect now.";
    // Only notRead gets this notice; while the listing is still being read, the colour explanation
    // below already shows.
    if (live == LiveListing::notRead)
        return "The live listing wasn't read from App Store Connect, so the draft can't be compared yet.";
    return "Green words are new, red ones are removed. Words in your name and subtitle already count, so "
           "they don't "
           "need repeating in the keyword field.";
}

std::string MainLanguageTexts::agentTask(const std::string& languageName, const std::string& appName) {
    return "Use Vantor Lumo to optimize the " + languageName + " App Store listing for " + appName +
           ". Research keywords first, then propose a new name, subtitle and keyword field.";
}

std::vector<MainLanguageTexts::DiffRow>
MainLanguageTexts::diffRows(const std::optional<ListingText>& now,
                            const std::optional<ListingText>& proposed) {
    using Field = std::optional<std::string> ListingText::*;
    // Member pointers let one loop read the same field from both listings. The table's order is
    // the row order, and the last column marks the rows that appear even when nothing is offered.
    const struct {
        const char* label;
        Field field;
        int64_t limit;
        bool always;
    } fields[] = {{"Name", &ListingText::name, 30, true},
                  {"Subtitle", &ListingText::subtitle, 30, true},
                  {"Keywords", &ListingText::keywords, 100, true},
                  {"Promo text", &ListingText::promotionalText, 170, false},
                  {"What's New", &ListingText::whatsNew, 4000, false},
                  {"Description", &ListingText::description, 4000, false}};
    std::vector<DiffRow> rows;
    for (const auto& field : fields) {
        // A missing listing and a missing field both become an absent value, so the steps below
        // needn't tell them apart.
        const std::optional<std::string> current = now ? (*now).*field.field : std::nullopt;
        const std::optional<std::string> offered = proposed ? (*proposed).*field.field : std::nullopt;
        if (!field.always && !offered) continue;
        DiffRow row{
            field.label, field.limit, current, std::nullopt, false, field.field == &ListingText::keywords, 0};
        // An offered but empty text counts as no change: the row repeats the current text and is
        // marked unchanged. The check above skips only absent texts, so an empty promo text still
        // gets a row.
        if (proposed && offered && !offered->empty()) {
            row.next = offered;
            row.unchanged = current == offered;
            // Counting graphemes rather than bytes makes "é" one character, however it is encoded.
            row.count = static_cast<int64_t>(Text::graphemeCount(*offered));
        } else {
            // Without a proposal, next stays absent and unchanged stays false; the count is the
            // current text's either way, 0 when there is none.
            if (proposed) {
                row.next = current;
                row.unchanged = true;
            }
            row.count = static_cast<int64_t>(Text::graphemeCount(current.value_or("")));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> MainLanguageTexts::chipWords(const std::optional<ListingText>& listing) {
    std::vector<std::string> phrases;
    if (!listing) return phrases;
    // The subtitle goes in as one whole phrase, while the keyword field is split into its parts.
    if (listing->subtitle && !listing->subtitle->empty()) phrases.push_back(*listing->subtitle);
    for (std::string& phrase : WordDiff::keywords(listing->keywords.value_or("")))
        phrases.push_back(std::move(phrase));
    std::vector<std::string> kept;
    std::set<std::string> seen;
    // The first spelling is the one kept, so a keyword that folds to the same text as the subtitle
    // is dropped. The folded key is made before the phrase is moved from.
    for (std::string& phrase : phrases)
        if (seen.insert(TextMatch::fold(phrase)).second) kept.push_back(std::move(phrase));
    return kept;
}

MainLanguageTexts::Chip MainLanguageTexts::chip(const std::string& phrase,
                                                const std::vector<KeywordStatus>& statuses,
                                                const std::string& country,
                                                const std::map<int64_t, KeywordAdvice>& advice) {
    // These defaults stand for a phrase that isn't tracked in the country and for one that is
    // tracked but has no check yet.
    Chip chip{phrase, false, Tone::none, "not checked", "Not checked yet", "not checked yet"};
    const std::string folded = TextMatch::fold(phrase);
    const KeywordStatus* found = nullptr;
    // Terms are compared folded but the country exactly, and the first match ends the search.
    for (const KeywordStatus& status : statuses)
        if (status.keyword.country == country && TextMatch::fold(status.keyword.term) == folded) {
            found = &status;
            break;
        }
    if (found == nullptr) return chip;
    if (const KeywordCheck* latest = found->latest()) {
        chip.checked = true;
        chip.tone = BoardCellLook::rankTone(latest);
        chip.rank = RankText::of(latest->rank);
        chip.spokenRank = latest->rank ? "rank " + std::to_string(*latest->rank) : "not in the top 200";
    }
    // Advice is looked up by the keyword's id, whether or not a check was found, and replaces the
    // default tooltip.
    if (auto entry = advice.find(found->keyword.id); entry != advice.end())
        chip.tooltip = "Trend: " + entry->second.trend.text() + "\n" +
                       BoardCellLook::verdictWord(entry->second.verdict) + ": " + entry->second.reason;
    return chip;
}

} // namespace lumo
