#pragma once

#include "store/Proposal.h"
#include "store/Review.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace lumo {

class ActionButton;
class LinkButton;
class ThemedLabel;

// An agent's listing draft for a language other than the main one: what it would put on the App
// Store, its keywords and rationale, the second opinions and a stale warning. Approval comes only
// from independent review, so the owner can only reject: the card asks for it with `rejectRequested`.
class LanguageDraftCard : public QWidget {
    Q_OBJECT
public:
    struct Draft {
        Proposal proposal;
        std::vector<Review> reviews; // the draft's second opinions
        bool stale = false;          // the main listing changed since the draft was written
    };

    explicit LanguageDraftCard(Draft draft, QWidget* parent = nullptr);

    const Proposal& proposal() const { return proposal_; }
    // Why the draft takes no decision now, the Reject's tip; none while it does.
    void setHeldReason(const std::optional<std::string>& reason);
    // Null once the draft is approved.
    ActionButton* rejectButton() const { return reject_; }
    LinkButton* moreButton() const { return more_; }
    bool showsStaleWarning() const { return stale_; }

Q_SIGNALS:
    void rejectRequested(const lumo::Proposal& proposal);

private:
    void addFields();
    void addKeywordChips();
    void addRationale();

    Proposal proposal_;
    ActionButton* reject_ = nullptr;
    LinkButton* more_ = nullptr;
    QPointer<QVariantAnimation> fold_;
    bool stale_ = false;
};

} // namespace lumo
