/*
 * Works out what an upload run got done from its plan, its result and the drafts it took at the
 * start. sentProposals and sentPurchaseDrafts pick the approved drafts that a result covers;
 * stillAsSent then tells whether a stored draft still matches the one taken. unsentPart cuts a
 * price plan down to the territories still to go, and outcome and the two notes word the closing
 * message. Throughout, a step without a product belongs to the listing.
 */
#include "app/model/ship/UploadRun.h"

#include "app/model/ship/UploadPreview.h"
#include "app/model/ValueTexts.h"
#include "base/Text.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace lumo {

namespace {

// The pointer leads into `sent` and is good only while that vector stays unchanged; null means the
// run didn't take a draft with this id.
template <typename Draft> const Draft* takenDraft(const std::vector<Draft>& sent, int64_t id) {
    const auto found =
        std::find_if(sent.begin(), sent.end(), [id](const Draft& draft) { return draft.id == id; });
    return found == sent.end() ? nullptr : &*found;
}

} // namespace

bool UploadRun::isSetPricesStep(const UploadStep& step, const std::string& productID) {
    return step.kind == UploadStep::Kind::setPrices && step.product == productID;
}

// Gathers the locales with a finished listing step, then strikes those with one missing. With
// steps 1 and 2 for de-DE and 3 for fr-FR, and only 1 and 3 done, de-DE is added and struck again
// while fr-FR stays. A locale without a finished step never enters the set.
std::vector<int64_t> UploadRun::sentProposals(const std::vector<Proposal>& proposals, const UploadPlan& plan,
                                              const UploadResult& result) {
    // A sent step keeps its plan position as its id; purchase steps may go out re-pointed.
    std::set<std::string> locales;
    std::set<std::int64_t> sent;
    for (const UploadStep& step : result.done) {
        sent.insert(step.id);
        if (!step.product) locales.insert(step.locale);
    }
    for (const UploadStep& step : plan.steps)
        if (!step.product && !sent.contains(step.id)) locales.erase(step.locale);
    // Strikes the locale even where the failed step's id isn't among the plan's steps, which the
    // loop above wouldn't catch.
    if (result.failed && !result.failed->step.product) locales.erase(result.failed->step.locale);
    std::vector<int64_t> ids;
    for (const Proposal& proposal : proposals)
        if (proposal.status == "approved" && locales.contains(proposal.locale)) ids.push_back(proposal.id);
    return ids;
}

std::vector<int64_t> UploadRun::sentPurchaseDrafts(const std::vector<PurchaseDraft>& drafts,
                                                   const UploadResult& result) {
    // Keys join product and locale, as in "pro|en-US", so a text sent in one language leaves the
    // product's other languages unmarked.
    std::set<std::string> keys;
    for (const UploadStep& step : result.done)
        if (step.product) keys.insert(*step.product + "|" + step.locale);
    std::vector<int64_t> ids;
    for (const PurchaseDraft& draft : drafts)
        if (draft.status == "approved" && keys.contains(draft.productID + "|" + draft.locale))
            ids.push_back(draft.id);
    return ids;
}

bool UploadRun::stillAsSent(const std::vector<Proposal>& sent, const std::optional<Proposal>& now) {
    // With no stored draft `taken` stays null, and the && below stops before `now` is read.
    const Proposal* taken = now ? takenDraft(sent, now->id) : nullptr;
    return taken && now->status == "approved" && now->listing == taken->listing;
}

bool UploadRun::stillAsSent(const std::vector<PurchaseDraft>& sent, const std::optional<PurchaseDraft>& now) {
    // Only name and description count as the sent text; the status is checked apart from them.
    const PurchaseDraft* taken = now ? takenDraft(sent, now->id) : nullptr;
    return taken && now->status == "approved" && now->name == taken->name &&
           now->description == taken->description;
}

std::optional<SavedPricePlan> UploadRun::unsentPart(const SavedPricePlan& plan, const UploadPlan& upload,
                                                    const std::vector<UploadStep>& sent) {
    // A plan not marked as a subscription has no remainder here, whatever was sent of it.
    if (plan.subscription != true) return std::nullopt;
    // Starts from the planned territories, not the chosen ones. With USA, FRA and JPN chosen, USA
    // and FRA planned and USA sent, only FRA is left; JPN drops out because no step named it.
    std::set<std::string> planned;
    for (const UploadStep& step : upload.steps)
        if (isSetPricesStep(step, plan.productID)) planned.insert(step.locale);
    for (const UploadStep& step : sent)
        if (isSetPricesStep(step, plan.productID)) planned.erase(step.locale);
    SavedPricePlan rest = plan;
    rest.chosen.clear();
    for (const auto& [territory, point] : plan.chosen)
        if (planned.contains(territory)) rest.chosen.emplace(territory, point);
    if (rest.chosen.empty()) return std::nullopt;
    // Keeps `current` in line with the reduced `chosen`, so the remainder lists no current price
    // for a territory it won't send.
    std::erase_if(rest.current,
                  [&rest](const CurrentPrice& price) { return !rest.chosen.contains(price.territory); });
    rest.live.reset();
    return rest;
}

std::string UploadRun::outcome(const UploadPlan& plan, const UploadResult& result,
                               const std::string& screenshotNote) {
    if (result.failed)
        return "Sent " + std::to_string(result.done.size()) + " of " + std::to_string(plan.steps.size()) +
               ". Stopped at " + result.failed->step.locale + " (" +
               UploadPreview::requestTitle(result.failed->step) + "): " + result.failed->error;
    // Price steps are the one kind that needs no review. A single other step among those done, or
    // a screenshot note, is enough to ask for submission.
    const bool needsReview = std::any_of(result.done.begin(), result.done.end(), [](const UploadStep& step) {
        return step.kind != UploadStep::Kind::setPrices;
    });
    const std::string closing = needsReview || !screenshotNote.empty()
                                    ? " Submit the version for review in App Store Connect when it's ready."
                                    : " New prices are live now; no review needed.";
    // The note follows the full stop directly, so it must bring its own leading space, as both
    // closings do.
    return "Uploaded " + ValueTexts::counted(static_cast<int64_t>(result.done.size()), "change") + "." +
           screenshotNote + closing;
}

// Starts with a space because it is appended to a finished sentence, and ends with the error text
// as given.
std::string UploadRun::markingNote(int failures, const std::string& firstError) {
    return " Couldn't mark " + ValueTexts::counted(failures, "draft") +
           " as uploaded, so they still show as approved: " + firstError;
}

std::string UploadRun::unrecordedNote(const std::vector<std::string>& what, const std::string& firstError) {
    return " Couldn't record " + Text::joined(what, ", ") + ": " + firstError;
}

} // namespace lumo
