#pragma once

#include "store/PurchaseDraft.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace lumo {

class AgentPrompt;
class AppModel;
class PurchaseDraftCard;

// The in-app purchases of the languages step: each purchase's languages, the limits, and the
// drafts (or the request that gets them written). Absent without purchases and drafts.
class PurchaseSection : public QWidget {
    Q_OBJECT
public:
    PurchaseSection(AppModel& model, QWidget* parent = nullptr);
    void refresh(const TrackedApp& app);

Q_SIGNALS:
    // The last draft was decided with the focus on it and the section went with it: the focus
    // needs a place outside, which says what happened.
    void leftWithTheFocus(const QString& whatHappened);

private:
    // A draft's card, handed what the model knows of it; its decisions go to the model, and while
    // the app's upload sends its drafts it takes none.
    PurchaseDraftCard* draftCard(const PurchaseDraft& draft, QWidget* parent);
    // What became of the draft of the card holding `focused`, as heard; empty outside a card.
    QString decidedDraft(const QWidget* focused) const;

    AppModel& model_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    QPointer<AgentPrompt> prompt_;
};

} // namespace lumo
