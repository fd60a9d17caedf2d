#pragma once

#include "asc/ASCApp.h"
#include "pricing/SavedPricePlan.h"
#include "publish/UploadPlan.h"
#include "publish/UploadResult.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The upload run's bookkeeping, kept apart from the model so each rule can be checked alone: what
// the run holds from its start, which drafts a result lets it mark, what is left of a price plan
// sent in part, and the one sentence that reports the outcome. Pure: no store, network or clock.
struct UploadRun {
    // What the run works on from its start to its end, whatever the window shows meanwhile.
    struct Snapshot {
        std::string appID;
        std::vector<Proposal> proposals;
        std::vector<PurchaseDraft> purchaseDrafts;
        std::optional<ASCApp> appRecord;          // of the loaded listing
        std::optional<std::string> versionString; // of the loaded listing's version
        bool sendScreenshots = false;
        std::string screenshotFolder;
        std::vector<std::string> screenshotLocales; // the folder's locales without the skipped ones
    };

    UploadRun() = delete;

    // A price step of the product.
    static bool isSetPricesStep(const UploadStep& step, const std::string& productID);

    // The approved proposals whose every listing step went out: a locale with an unsent or failed
    // listing step keeps its drafts approved.
    static std::vector<int64_t> sentProposals(const std::vector<Proposal>& proposals, const UploadPlan& plan,
                                              const UploadResult& result);
    // The approved purchase drafts whose product and locale a sent step names.
    static std::vector<int64_t> sentPurchaseDrafts(const std::vector<PurchaseDraft>& drafts,
                                                   const UploadResult& result);

    // Whether a draft as the store holds it now is still approved with the text the run took in
    // `sent`; a draft the run did not take, or no longer stored, is not.
    static bool stillAsSent(const std::vector<Proposal>& sent, const std::optional<Proposal>& now);
    static bool stillAsSent(const std::vector<PurchaseDraft>& sent, const std::optional<PurchaseDraft>& now);

    // What is left to send of a plan whose price steps went out in part: a subscription keeps the
    // planned territories no sent step names; none when nothing is left.
    static std::optional<SavedPricePlan> unsentPart(const SavedPricePlan& plan, const UploadPlan& upload,
                                                    const std::vector<UploadStep>& sent);

    // The outcome sentence: the success form with `screenshotNote`, or where the run stopped.
    static std::string outcome(const UploadPlan& plan, const UploadResult& result, const std::string& screenshotNote);
    // Appended when marking drafts "uploaded" failed, so the owner knows why they still show.
    static std::string markingNote(int failures, const std::string& firstError);
    // Appended when the run couldn't record things about itself, named in `what`.
    static std::string unrecordedNote(const std::vector<std::string>& what, const std::string& firstError);
};

// One upload run as it goes: its snapshot, the plan it sends and what came of it.
struct UploadRunState {
    UploadRun::Snapshot snapshot;
    uint64_t generation = 0; // the model's selection generation at the start
    double startedAt = 0;    // seconds since 1970
    std::map<std::string, SavedPricePlan> pricePlans; // brought up to date just before sending
    UploadPlan plan;                                  // built again from those
    std::map<std::string, std::vector<CurrentPrice>> pricesBefore; // only the reads that succeeded
    UploadResult result;
    int markingFailures = 0;
    std::string firstMarkingError;
    // The drafts left unmarked because they changed while the run sent them, as the outcome names them.
    std::vector<std::string> changedDrafts;
    // What the run couldn't record of itself (its record, the version sent, price changes, prices
    // left to send), as the outcome names them, and the first reason.
    std::vector<std::string> unrecorded;
    std::string firstUnrecordedError;
};

} // namespace lumo
