#pragma once

#include "app/model/BoardRow.h"
#include "app/model/ScoreCache.h"
#include "asc/ASCListing.h"
#include "research/AuditSummary.h"
#include "research/KeywordAdvice.h"
#include "research/Rival.h"
#include "store/KeywordStatus.h"
#include "store/ListingText.h"
#include "store/Proposal.h"
#include "store/Review.h"
#include "store/TrackedApp.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the selected app's costly derived values are worked out from: the model's loaded data, by
// reference. `app` is the selected app's entry of the app list, or null when it has none.
struct ScoreInputs {
    const std::vector<KeywordStatus>& statuses;
    const std::optional<ASCListing>& listing;
    const std::vector<Proposal>& proposals;
    const std::vector<Review>& reviews;
    const std::vector<Rival>& rivals;
    const TrackedApp* app = nullptr;

    std::string primaryLocale() const { return app ? app->primaryLocale : "en-US"; }
    std::optional<int64_t> storeID() const { return app ? app->storeID : std::nullopt; }
};

// The same inputs held by value, so the worker pool works the values out while the model moves on;
// the statuses, by far the largest, are shared rather than copied.
struct ScoreSnapshot {
    std::shared_ptr<const std::vector<KeywordStatus>> statuses;
    std::optional<ASCListing> listing;
    std::vector<Proposal> proposals;
    std::vector<Review> reviews;
    std::vector<Rival> rivals;
    std::optional<TrackedApp> app;

    ScoreInputs inputs() const {
        return ScoreInputs{*statuses, listing, proposals, reviews, rivals, app ? &*app : nullptr};
    }
};

// The selected app's derived values as plain functions of their inputs; the model caches them
// (ScoreCache) and drops them whenever an input changes.
struct DerivedValues {
    DerivedValues() = delete;

    // The listing's languages, or one text of the app's name in its primary locale without a listing.
    static std::vector<ListingText> listingTexts(const ScoreInputs& inputs);
    // One row per keyword idea with its status per country (the first status of each idea and
    // country wins), heaviest row first, then by idea.
    static std::vector<BoardRow> board(const std::vector<KeywordStatus>& statuses);
    // The row's weight: its largest popularity among checked cells; 0 without a checked cell.
    static int64_t weight(const BoardRow& row);
    static AuditSummary audit(const ScoreInputs& inputs);
    static std::map<std::string, int64_t> previousScores(const ScoreInputs& inputs);
    static std::map<int64_t, KeywordAdvice> advice(const ScoreInputs& inputs);
    // One open draft per locale, by locale: the newest approved one, else the newest whose reviews
    // are all "ok", else the newest.
    static std::vector<Proposal> previewDrafts(const std::vector<Proposal>& proposals,
                                               const std::vector<Review>& reviews);
    // The audit with the preview drafts laid over the listing; none without drafts or listing.
    static std::optional<AuditSummary> draftAudit(const ScoreInputs& inputs, const std::vector<Proposal>& drafts);
    // Every member of the score cache, worked out at once.
    static ScoreCache all(const ScoreInputs& inputs);
    static std::vector<Review> reviewsForSubject(const std::vector<Review>& reviews, const std::string& subject);
};

} // namespace lumo
