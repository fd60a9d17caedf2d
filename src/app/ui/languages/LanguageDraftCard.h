#pragma once

#include "store/Proposal.h"
#include "store/TrackedApp.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace lumo {

class ActionButton;
class AppModel;
class LinkButton;
class ThemedLabel;

// An agent's listing draft for a language other than the main one: what it would put on the App
// Store, its keywords and rationale, the second opinions and a stale warning. Approval comes only
// from independent review, so the owner can only reject.
class LanguageDraftCard : public QWidget {
    Q_OBJECT
public:
    LanguageDraftCard(AppModel& model, const TrackedApp& app, Proposal proposal, QWidget* parent = nullptr);

    const Proposal& proposal() const { return proposal_; }
    // Null once the draft is approved.
    ActionButton* rejectButton() const { return reject_; }
    LinkButton* moreButton() const { return more_; }
    bool showsStaleWarning() const { return stale_; }

private:
    void addFields();
    void addKeywordChips();
    void addRationale();

    AppModel& model_;
    Proposal proposal_;
    ActionButton* reject_ = nullptr;
    LinkButton* more_ = nullptr;
    QPointer<QVariantAnimation> fold_;
    bool stale_ = false;
};

} // namespace lumo
