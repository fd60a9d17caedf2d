/*
 * Shows the purchases part of the page and rebuilds its whole body from the model on each
 * `refresh`. The body holds a header with language pills, the limits, and then either the request
 * for an agent or a card per draft. Two things are carried across a rebuild: a request whose text
 * is unchanged, and the keyboard focus, which goes to the new heading or is handed outside by a
 * signal. A card's decision goes straight to the model, and a later `refresh` shows its outcome.
 */
#include "app/ui/languages/PurchaseSection.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/languages/PurchaseTexts.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/components/CardHeader.h"
#include "app/ui/components/CardsInTurns.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/PurchaseDraftCard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

PurchaseSection::PurchaseSection(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 6, 0, 0);
}

void PurchaseSection::refresh(const TrackedApp& app) {
    const bool shown = PurchaseTexts::shown(model_.pricing().context(), model_.pricing().purchaseDrafts());
    const std::string task = PurchaseTexts::agentTask(app.name);
    // The request moves into the new body while its text stays, so a change elsewhere keeps its
    // "Copied".
    AgentPrompt* kept = nullptr;
    // `prompt_` is a QPointer, so it is null once an earlier request was deleted with its body. A
    // different text, for instance after the app's name changed, gets a new widget.
    if (shown && prompt_ && model_.pricing().purchaseDrafts().empty() && prompt_->text() == task) {
        kept = prompt_;
        kept->setParent(this); // out of the body that goes
    }
    // A decision button of the old body may be the one that led here: the focus stays among the
    // drafts, on the heading, which says what became of that draft.
    QWidget* focused = QApplication::focusWidget();
    // `focused` may be null when no widget has the focus; `isAncestorOf` then answers false.
    const bool focusedInside = body_ != nullptr && body_->isAncestorOf(focused);
    // Has to be read while the old body stands: the search climbs from the focused button to its
    // card, which still holds the draft as it was before the decision.
    const QString decided = focusedInside ? decidedDraft(focused) : QString();
    // Cleared before the hiding below, since Qt would otherwise pass the focus of a hidden widget
    // on to the next one in the tab order.
    if (focusedInside) focused->clearFocus();
    if (body_ != nullptr) {
        column_->removeWidget(body_);
        // Hidden at once but deleted later, as the click of a button in this body may still be
        // running.
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
    }
    setVisible(shown);
    if (!shown) {
        // Sent after the section is hidden, so the receiver moves the focus with the layout
        // already settled on that.
        if (focusedInside) Q_EMIT leftWithTheFocus(decided);
        return;
    }
    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    auto* header = new CardHeader(tr("In-app purchases"), body_);
    header->setSpacing(6, 3);
    for (const auto& pill :
         PurchaseTexts::languagePills(model_.pricing().context(), model_.listing(), model_.keywords().proposals()))
        header->addTrailing(new Pill(QString::fromStdString(pill.text), pill.tone));
    body->addWidget(header);
    auto* limits =
        new ThemedLabel(tr("Names and descriptions show on the product page and in the purchase sheet. "
                           "In-app purchases allow 30 characters for the name and 45 for the description."),
                        ColorToken::secondaryText, body_);
    limits->setWordWrap(true);
    body->addWidget(limits);
    if (model_.pricing().purchaseDrafts().empty()) {
        if (kept) kept->setParent(body_);
        prompt_ = kept ? kept : new AgentPrompt(model_, task, body_);
        body->addWidget(prompt_);
        prompt_->show(); // a new parent hides a kept one
    }
    auto* cards = new QWidget(body_);
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(10);
    body->addWidget(cards);
    column_->addWidget(body_);
    // The callback owns a copy of the drafts, so each index fits the count passed here even if the
    // model's list changes before a card is made.
    CardsInTurns::make(*cards, model_.pricing().purchaseDrafts().size(),
                       [this, cardColumn, cards, drafts = model_.pricing().purchaseDrafts()](
                           std::size_t index) { cardColumn->addWidget(draftCard(drafts[index], cards)); });
    if (!focusedInside) return;
    // A child added to a visible parent stays hidden until it is shown, and a hidden widget cannot
    // take the focus yet.
    body_->show();
    header->title().setAccessibleDescription(decided);
    // ClickFocus keeps the heading out of the Tab order; it is a stop only for this hand-over.
    header->title().setFocusPolicy(Qt::ClickFocus);
    header->title().setFocus(Qt::OtherFocusReason);
}

// Compares the status the card was built with to the model's present one. A card made for a
// "draft" whose entry now says "approved" yields its accessible name with "approved".
QString PurchaseSection::decidedDraft(const QWidget* focused) const {
    const PurchaseDraftCard* card = nullptr;
    for (const QWidget* widget = focused; widget && !card; widget = widget->parentWidget())
        card = qobject_cast<const PurchaseDraftCard*>(widget);
    if (!card) return {};
    const auto& drafts = model_.pricing().purchaseDrafts();
    const auto now = std::find_if(drafts.begin(), drafts.end(), [card](const PurchaseDraft& draft) {
        return draft.id == card->draft().id;
    });
    // A draft gone from the list is reported as rejected. This test has to come first, because the
    // lines below dereference `now`.
    if (now == drafts.end() || now->status == "rejected")
        return tr("%1 rejected").arg(card->accessibleName());
    // An equal status means the refresh had some other cause, so there is nothing to tell.
    if (now->status == card->draft().status) return {};
    return now->status == "approved" ? tr("%1 approved").arg(card->accessibleName())
                                     : tr("%1 moved back to draft").arg(card->accessibleName());
}

// Makes the card and ties it to the model both ways: decisions go in, and the reason for holding
// them comes back through a refresh on `busy` and `uploadingAppID`. That callback copies the app's
// ID, since `draft` is only a reference.
PurchaseDraftCard* PurchaseSection::draftCard(const PurchaseDraft& draft, QWidget* parent) {
    // Stays null when no listed app is selected; the draft then counts as outside the main
    // language and its card offers no Approve.
    const TrackedApp* app = nullptr;
    for (const TrackedApp& listed : model_.portfolio().apps())
        if (model_.selectedAppID() && listed.id == *model_.selectedAppID()) app = &listed;
    // The values are matched to the fields of `Draft` by position, so the order here has to follow
    // the struct.
    auto* card = new PurchaseDraftCard({draft, model_.pricing().currentPurchaseText(draft),
                                        model_.pricing().context().has_value(),
                                        model_.keywords().reviewsForSubject(draft.reviewSubject()),
                                        app && app->primaryLocale == draft.locale},
                                       parent);
    connect(card, &PurchaseDraftCard::decisionRequested, card,
            [this](const PurchaseDraft& decided, const std::string& status) {
                model_.decidePurchaseDraft(decided, status);
            });
    using F = ModelField;
    (new ModelRefresh(
         model_, {F::busy, F::uploadingAppID},
         [this, card, appID = draft.appID] { card->setHeldReason(model_.ship().draftDecisionsHeld(appID)); },
         card))
        ->now();
    return card;
}

} // namespace lumo
