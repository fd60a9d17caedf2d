/*
 * Turns the selected app's loaded data into its keyword board, audits, advice and draft previews,
 * as functions that keep nothing between calls. A full run goes through all(), where order
 * matters: the picked preview drafts feed the draft audit, and both audits feed the card's
 * figures. The audits and the previous scores start from the same listing texts, so their results
 * rest on the same wording.
 */
#include "app/model/DerivedValues.h"

#include "base/Text.h"
#include "research/Auditor.h"
#include "research/Rivals.h"

#include <algorithm>
#include <memory>

namespace lumo {

namespace {

// Apple's popularity wins over the latest check's when both exist. The fallback dereferences
// latest() without a test, so a caller must pass only checked statuses, as weight() does.
int64_t boardCellPopularity(const KeywordStatus& status) {
    if (status.apple && status.apple->popularity) return *status.apple->popularity;
    return status.latest()->popularity;
}

bool draftIsOpen(const Proposal& proposal) {
    return proposal.status == "draft" || proposal.status == "approved";
}

// Reviewed, and every review of it says "ok".
bool draftPassed(const Proposal& proposal, const std::vector<Review>& reviews) {
    const std::string subject = Review::proposalSubject(proposal.id);
    bool reviewed = false;
    for (const Review& review : reviews) {
        if (review.subject != subject) continue;
        // One verdict other than "ok" settles it, whatever the other reviews say: "ok" then
        // "revise" gives false. A draft with no review at all leaves the loop with `reviewed`
        // still false, so it does not pass either.
        if (review.verdict != "ok") return false;
        reviewed = true;
    }
    return reviewed;
}

// The list must not be empty, because the last resort takes its front; previewDrafts creates a
// locale's list only when it has a draft to put in. Each loop relies on the newest-first order to
// stop at the right draft. With ids 9 (unreviewed), 7 (passed) and 5 (approved) the pick is 5;
// without 5 it is 7, and without both it is 9.
const Proposal& pickPreviewDraft(const std::vector<const Proposal*>& newestFirst,
                                 const std::vector<Review>& reviews) {
    for (const Proposal* draft : newestFirst)
        if (draft->status == "approved") return *draft;
    for (const Proposal* draft : newestFirst)
        if (draftPassed(*draft, reviews)) return *draft;
    return *newestFirst.front();
}

} // namespace

std::vector<ListingText> DerivedValues::listingTexts(const ScoreInputs& inputs) {
    // A listing that has no languages counts as no listing, so the app's name still gives the
    // audit one text to work on.
    if (inputs.listing && !inputs.listing->languages.empty()) return inputs.listing->languages;
    if (!inputs.app) return {};
    ListingText text;
    text.locale = inputs.app->primaryLocale;
    text.name = inputs.app->name;
    return {text};
}

int64_t DerivedValues::weight(const BoardRow& row) {
    int64_t heaviest = 0;
    for (const auto& [country, status] : row.cells)
        if (status.latest() != nullptr) heaviest = std::max(heaviest, boardCellPopularity(status));
    return heaviest;
}

std::vector<BoardRow> DerivedValues::board(const std::vector<KeywordStatus>& statuses) {
    std::vector<BoardRow> rows;
    std::map<std::string, size_t> rowOf;
    for (const KeywordStatus& status : statuses) {
        // rows.size() is the index the new row is about to get, so the push must follow directly
        // when the idea was added. For a known idea try_emplace changes nothing and returns the
        // index stored earlier.
        const auto [found, added] = rowOf.try_emplace(status.keyword.idea, rows.size());
        if (added) rows.push_back(BoardRow{status.keyword.idea, {}});
        rows[found->second].cells.try_emplace(status.keyword.country, status);
    }
    // Weights are worked out once per row and sorted as pairs with the row's index, so the
    // comparison neither walks the cells again nor moves whole rows.
    std::vector<std::pair<int64_t, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order.emplace_back(weight(rows[i]), i);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return Text::precedes(rows[a.second].idea, rows[b.second].idea);
    });
    std::vector<BoardRow> sorted;
    sorted.reserve(rows.size());
    // Moving is left until the sort is over, since the comparison still reads the ideas in `rows`.
    // Each index occurs once, so no row is moved twice.
    for (const auto& [weight, index] : order) sorted.push_back(std::move(rows[index]));
    return sorted;
}

AuditSummary DerivedValues::audit(const ScoreInputs& inputs) {
    return Auditor::summary(inputs.statuses, listingTexts(inputs), inputs.primaryLocale(), inputs.storeID());
}

std::map<std::string, int64_t> DerivedValues::previousScores(const ScoreInputs& inputs) {
    return Auditor::appSummary(inputs.statuses, listingTexts(inputs), inputs.primaryLocale(), inputs.storeID());
}

std::map<int64_t, KeywordAdvice> DerivedValues::advice(const ScoreInputs& inputs) {
    // Without a listing the advice gets no texts at all, not the app's name that listingTexts()
    // would supply. Being a named object, it also lets the conditional below yield a reference
    // instead of a copy of the languages.
    static const std::vector<ListingText> none;
    return Auditor::keywordAdvice(inputs.statuses, inputs.listing ? inputs.listing->languages : none,
                                  inputs.primaryLocale());
}

std::vector<Proposal> DerivedValues::previewDrafts(const std::vector<Proposal>& proposals,
                                                   const std::vector<Review>& reviews) {
    std::map<std::string, std::vector<const Proposal*>> byLocale;
    for (const Proposal& proposal : proposals)
        if (draftIsOpen(proposal)) byLocale[proposal.locale].push_back(&proposal);
    std::vector<Proposal> picked;
    for (auto& [locale, drafts] : byLocale) {
        // Newest means the highest id here; no date is compared.
        std::stable_sort(drafts.begin(), drafts.end(),
                         [](const Proposal* a, const Proposal* b) { return a->id > b->id; });
        picked.push_back(pickPreviewDraft(drafts, reviews));
    }
    return picked;
}

std::optional<AuditSummary> DerivedValues::draftAudit(const ScoreInputs& inputs,
                                                      const std::vector<Proposal>& drafts) {
    if (drafts.empty() || !inputs.listing) return std::nullopt;
    std::vector<ListingText> drafted;
    drafted.reserve(drafts.size());
    for (const Proposal& draft : drafts) drafted.push_back(draft.listing);
    // The drafts are laid over the current texts and the result goes through the same summary call
    // as audit(), which keeps the two audits comparable.
    const std::vector<ListingText> applied = Auditor::applyingDrafts(listingTexts(inputs), drafted);
    return Auditor::summary(inputs.statuses, applied, inputs.primaryLocale(), inputs.storeID());
}

ScoreCache DerivedValues::all(const ScoreInputs& inputs) {
    ScoreCache cache;
    cache.board = std::make_shared<const std::vector<BoardRow>>(board(inputs.statuses));
    cache.audit = audit(inputs);
    cache.advice = advice(inputs);
    cache.previousScores = previousScores(inputs);
    cache.previewDrafts = previewDrafts(inputs.proposals, inputs.reviews);
    cache.draftAudit = draftAudit(inputs, *cache.previewDrafts);
    cache.auditCard = AuditCardFigures::of(*cache.audit, *cache.draftAudit);
    cache.rivalRows =
        std::make_shared<const std::vector<Rivals::Row>>(Rivals::rows(inputs.statuses, inputs.rivals));
    return cache;
}

std::vector<Review> DerivedValues::reviewsForSubject(const std::vector<Review>& reviews,
                                                     const std::string& subject) {
    std::vector<Review> matching;
    for (const Review& review : reviews)
        if (review.subject == subject) matching.push_back(review);
    return matching;
}

} // namespace lumo
