/*
 * Makes a draft's card from what the model holds at that moment and ties it back to the model: a
 * rejection becomes decideProposal with false, and an open draft's Reject button follows whether
 * decisions are held.
 */
#include "app/ui/languages/LanguageDraftCards.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/ShipModel.h"
#include "app/model/languages/DraftCardTexts.h"
#include "app/ui/languages/LanguageDraftCard.h"

namespace lumo {

LanguageDraftCard* LanguageDraftCards::make(AppModel& model, const TrackedApp& app, const Proposal& draft,
                                            QWidget* parent) {
    auto* card = new LanguageDraftCard(
        {draft, model.keywords().reviewsForSubject(Review::proposalSubject(draft.id)),
         DraftCardTexts::stale(draft, app, model.listing(), model.keywords().proposals())},
        parent);
    QObject::connect(card, &LanguageDraftCard::rejectRequested, card,
                     [&model](const Proposal& proposal) { model.decideProposal(proposal, false); });
    // Any other status has no Reject button to hold, so no refresh is set up for it.
    if (draft.status != "draft") return card;
    using F = ModelField;
    (new ModelRefresh(
         model, {F::busy, F::uploadingAppID},
         [card, &model, appID = draft.appID] { card->setHeldReason(model.ship().draftDecisionsHeld(appID)); },
         card))
        ->now();
    return card;
}

} // namespace lumo
