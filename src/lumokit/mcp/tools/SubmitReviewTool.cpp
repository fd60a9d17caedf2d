// submit_review: an agent's verdicts on other agents' drafts. Outside the main language a listing or
// purchase text draft is approved by an independent ok with no objection standing, and sent back to
// "draft" by an objection. Screenshot words follow the same rule in every language, and a flag
// withdraws their approval.
#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ReviewTools.h"
#include "screenshots/ScreenshotCopy.h"
#include "store/AgentFamily.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <map>
#include <variant>

namespace lumo {

namespace {

using nlohmann::json;

// One item of "reviews", its types checked before anything is written.
struct ReviewRequest {
    std::optional<std::string> verdict;
    std::optional<int64_t> proposalID;
    std::optional<int64_t> purchaseDraftID;
    std::optional<std::string> screenshotLocale;
    std::optional<int64_t> version;
    std::optional<std::string> language;
    std::optional<std::string> key;
    std::optional<std::string> backTranslation;
    std::optional<std::string> note;

    static ReviewRequest read(const args::Object& item) {
        return {args::optionalString("verdict", item), args::optionalInteger("proposal_id", item),
                args::optionalInteger("purchase_draft_id", item),
                args::optionalString("screenshot_locale", item), args::optionalInteger("version", item),
                args::optionalString("language", item), args::optionalString("key", item),
                // An empty back-translation or note is kept as written.
                args::optionalString("back_translation", item, args::textLength, args::EmptyText::kept),
                args::optionalString("note", item, args::textLength, args::EmptyText::kept)};
    }
};

enum class ReviewedKind { listing, purchase, shots, string };

// The draft an item names, as the call read it at its start.
struct ReviewedDraft {
    ReviewedKind kind = ReviewedKind::string;
    int64_t id = 0;
    int64_t version = 0; // of screenshot words: the version reviewed
    std::string subject;
    std::string writer;
    std::string locale;
    std::string status;
    std::string entry; // how the reply names it
};

// One approval given or withdrawn in memory, replayed on the stored words at the end.
struct ShotsApproval {
    std::string locale;
    int64_t version = 0;
    bool approved = false;
    std::string reviewer;
    double at = 0;
};

// The drafts open for review at the start of the call. The screenshot words carry the approvals of
// earlier items.
struct OpenReviewDrafts {
    std::map<int64_t, Proposal> listings;
    std::map<int64_t, PurchaseDraft> purchases;
    std::map<std::string, StringDraft> strings;
    ScreenshotCopy shots;
    std::vector<ShotsApproval> shotsApprovals;

    OpenReviewDrafts(LumoStore& store, const std::string& appID) {
        for (auto& proposal : store.proposals(appID, {"draft", "approved"}))
            listings.emplace(proposal.id, std::move(proposal));
        for (auto& draft : store.stringDrafts(appID))
            strings.emplace(Review::stringSubject(draft.language, draft.key), std::move(draft));
        for (auto& draft : store.purchaseDrafts(appID, {"draft", "approved"}))
            purchases.emplace(draft.id, std::move(draft));
        shots = ScreenshotCopy::load(appID, store);
    }

    void setShotsApproval(ShotsApproval approval) {
        shots.setApproval(approval.locale, approval.version, approval.approved, approval.reviewer, approval.at);
        shotsApprovals.push_back(std::move(approval));
    }

    // Replays the approvals on the words as stored now, so a wording or approval saved by the window
    // or another agent during the call is kept; one whose version moved on keeps no stale approval.
    void saveShots(LumoStore& store, const std::string& appID, double now) const {
        if (shotsApprovals.empty()) return;
        ScreenshotCopy::update(appID, store, now, [&](ScreenshotCopy& copy) {
            for (const auto& approval : shotsApprovals)
                copy.setApproval(approval.locale, approval.version, approval.approved, approval.reviewer, approval.at);
        });
    }

    std::variant<ReviewedDraft, std::string> findShots(const std::string& asked,
                                                       const std::optional<int64_t>& version) const {
        const std::string locale = Catalog::appStoreLocale(asked).value_or(asked);
        const auto* set = shots.set(locale);
        if (set == nullptr) return asked + ": no screenshot words waiting";
        if (version && *version != set->version)
            return locale + ": the words changed since version " + std::to_string(*version) + "; read the queue again";
        const int64_t reviewed = version.value_or(set->version);
        return ReviewedDraft{ReviewedKind::shots, 0, reviewed, ScreenshotCopy::reviewSubject(locale, reviewed),
                             set->author, locale, "", locale + " screenshot words"};
    }

    // The draft, or the message that refuses the item.
    std::variant<ReviewedDraft, std::string> find(const ReviewRequest& request) const {
        if (request.proposalID) {
            const auto found = listings.find(*request.proposalID);
            if (found == listings.end()) return "proposal " + std::to_string(*request.proposalID) + ": not an open draft";
            const auto& draft = found->second;
            return ReviewedDraft{ReviewedKind::listing, draft.id, 0, Review::proposalSubject(draft.id), draft.createdBy,
                                 draft.locale, draft.status, draft.locale + " listing"};
        }
        if (request.purchaseDraftID) {
            const auto found = purchases.find(*request.purchaseDraftID);
            if (found == purchases.end())
                return "purchase draft " + std::to_string(*request.purchaseDraftID) + ": not an open draft";
            const auto& draft = found->second;
            return ReviewedDraft{ReviewedKind::purchase, draft.id, 0, draft.reviewSubject(), draft.createdBy,
                                 draft.locale, draft.status, draft.locale + " " + draft.productID};
        }
        if (request.screenshotLocale) return findShots(*request.screenshotLocale, request.version);
        if (request.language && request.key) {
            const auto subject = Review::stringSubject(*request.language, *request.key);
            const auto found = strings.find(subject);
            if (found == strings.end()) return *request.language + " " + *request.key + ": no draft waiting";
            return ReviewedDraft{ReviewedKind::string, 0, 0, subject, found->second.createdBy, found->second.language,
                                 "", ""};
        }
        return std::string("each review needs proposal_id, purchase_draft_id, screenshot_locale, or language and key");
    }
};

bool isOpenReviewStatus(const std::string& status) { return status == "draft" || status == "approved"; }

struct ReviewOutcome {
    int64_t saved = 0;
    std::vector<std::string> approved;
    std::vector<std::string> waiting;
    std::vector<std::string> notSaved;
    bool wordsFlagged = false;
};

// Sets the draft's status only while it is still open: a draft uploaded or replaced since the call
// read it is left as it is.
bool moveReviewedDraft(LumoStore& store, const ReviewedDraft& draft, const std::string& to) {
    return store.transaction([&] {
        if (draft.kind == ReviewedKind::listing) {
            const auto current = store.proposal(draft.id);
            if (!current || !isOpenReviewStatus(current->status)) return false;
            store.decideProposal(draft.id, to);
        } else {
            const auto current = store.purchaseDraft(draft.id);
            if (!current || !isOpenReviewStatus(current->status)) return false;
            store.setPurchaseDraftStatus(draft.id, to);
        }
        return true;
    });
}

// What the stored reviews of a subject say, the one just saved included.
struct SubjectVerdicts {
    bool objection = false;
    bool independent = false;

    SubjectVerdicts(LumoStore& store, const std::string& appID, const ReviewedDraft& draft) {
        std::vector<std::string> okReviewers;
        for (const auto& review : store.reviews(appID, draft.subject)) {
            if (review.isOK())
                okReviewers.push_back(review.reviewer);
            else
                objection = true;
        }
        independent = !objection && AgentFamily::isIndependent(draft.writer, okReviewers, AgentFamily::overrides(store));
    }
};

// Screenshot words are approved by the agents in every language; a flag already withdrew the approval.
void decideShotsAfterReview(MCPServer& server, const std::string& appID, const ReviewedDraft& draft, bool ok,
                            OpenReviewDrafts& drafts, ReviewOutcome& outcome) {
    if (!ok) return;
    const SubjectVerdicts verdicts(server.store(), appID, draft);
    if (verdicts.objection) return;
    if (!verdicts.independent) {
        outcome.waiting.push_back(draft.entry);
        return;
    }
    drafts.setShotsApproval({draft.locale, draft.version, true, server.clientName(), server.clock().now()});
    outcome.approved.push_back(draft.entry);
}

void decideAfterReview(LumoStore& store, const std::string& appID, const std::string& mainLanguage, const ReviewedDraft& draft,
            ReviewOutcome& outcome) {
    if (draft.kind == ReviewedKind::string || draft.locale == mainLanguage) return;
    const SubjectVerdicts verdicts(store, appID, draft);
    if (verdicts.objection) {
        if (draft.status == "approved") moveReviewedDraft(store, draft, "draft");
        return;
    }
    if (!verdicts.independent) {
        outcome.waiting.push_back(draft.entry);
        return;
    }
    if (draft.status == "draft" && moveReviewedDraft(store, draft, "approved")) outcome.approved.push_back(draft.entry);
}

void handleReviewItem(MCPServer& server, const TrackedApp& app, OpenReviewDrafts& drafts, const ReviewRequest& request,
                ReviewOutcome& outcome) {
    const std::string& reviewer = server.clientName();
    if (request.verdict != "ok" && request.verdict != "flag") {
        outcome.notSaved.push_back("verdict must be ok or flag");
        return;
    }
    auto found = drafts.find(request);
    if (auto* refusal = std::get_if<std::string>(&found)) {
        outcome.notSaved.push_back(std::move(*refusal));
        return;
    }
    const auto& draft = std::get<ReviewedDraft>(found);
    if (draft.writer == reviewer) {
        outcome.notSaved.push_back(draft.subject + ": you wrote this one; another agent has to review it");
        return;
    }
    if (request.verdict == "flag" && request.note.value_or("").empty()) {
        outcome.notSaved.push_back(draft.subject + ": a flag needs a note saying what's wrong");
        return;
    }
    const bool ok = request.verdict == "ok";
    if (draft.kind == ReviewedKind::shots && !ok) {
        drafts.setShotsApproval({draft.locale, draft.version, false, reviewer, server.clock().now()});
        outcome.wordsFlagged = true;
    }
    server.store().saveReview({app.id, draft.subject, reviewer, *request.verdict, request.backTranslation,
                               request.note, server.clock().now()});
    ++outcome.saved;
    if (draft.kind == ReviewedKind::shots)
        decideShotsAfterReview(server, app.id, draft, ok, drafts, outcome);
    else
        decideAfterReview(server.store(), app.id, app.primaryLocale, draft, outcome);
}

std::string reviewReply(const ReviewOutcome& outcome, const std::string& reviewer) {
    std::string reply = "Saved " + std::to_string(outcome.saved) + " review" + (outcome.saved == 1 ? "" : "s") +
                        " as " + reviewer + ".";
    if (outcome.wordsFlagged) reply += " Flagged screenshot words go back to their writer.";
    if (!outcome.approved.empty()) reply += " Approved by your review: " + Text::joined(outcome.approved, ", ") + ".";
    if (!outcome.waiting.empty())
        reply +=
            " Still needs another reviewer: " + Text::joined(outcome.waiting, ", ") +
            ". Outside the main language a draft is approved by an ok from an agent of a different AI company than the writer, or by two separate agents' oks.";
    if (!outcome.notSaved.empty()) reply += "\nNot saved:\n" + Text::joined(outcome.notSaved, "\n");
    return reply;
}

} // namespace

std::string submitReviewTool(MCPServer& server, const json& arguments) {
    const TrackedApp app = requireKnownApp(server, arguments);
    std::vector<ReviewRequest> requests;
    for (const auto& item : args::objectArrayArgument("reviews", arguments))
        requests.push_back(ReviewRequest::read(item));
    OpenReviewDrafts drafts(server.store(), app.id);
    ReviewOutcome outcome;
    for (const auto& request : requests)
        handleReviewItem(server, app, drafts, request, outcome);
    // A call that saved nothing changed nothing either: it fails, saying why each item wasn't saved.
    if (outcome.saved == 0) {
        if (outcome.notSaved.empty())
            throw LumoError::badData(
                "No reviews to save. "
                "Pass reviews as a list of objects from get_review_queue, each with a verdict of ok or flag.");
        throw LumoError::badData("No review was saved:\n" + Text::joined(outcome.notSaved, "\n"));
    }
    drafts.saveShots(server.store(), app.id, server.clock().now());
    return reviewReply(outcome, server.clientName());
}

} // namespace lumo
