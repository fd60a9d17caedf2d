#pragma once

#include "asc/ASCPurchase.h"
#include "store/PurchaseDraft.h"
#include "store/Review.h"

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace lumo {

class ActionButton;

// One agent's draft of a purchase's name and description in one language, against what the App
// Store shows now, with the owner's decision buttons; a decision goes out as `decisionRequested`
// with the draft's new status.
class PurchaseDraftCard : public QWidget {
    Q_OBJECT
public:
    struct Draft {
        PurchaseDraft draft;
        // What App Store Connect shows of the purchase in the draft's language; none when it has no
        // such text or was not read.
        std::optional<ASCPurchase::Text> current;
        bool purchasesRead = false; // App Store Connect's purchases were read
        std::vector<Review> reviews;
        bool inMainLanguage = false; // the draft is in the app's main language, which the owner approves
    };

    explicit PurchaseDraftCard(Draft draft, QWidget* parent = nullptr);
    const PurchaseDraft& draft() const { return draft_; }
    // Null when the card does not offer the action.
    ActionButton* approveButton() const { return approve_; }
    ActionButton* rejectButton() const { return reject_; }
    ActionButton* moveBackButton() const { return moveBack_; }
    // Why the draft takes no decision now, the buttons' tip; none while it does.
    void setHeldReason(const std::optional<std::string>& reason);

Q_SIGNALS:
    void decisionRequested(const lumo::PurchaseDraft& draft, const std::string& status);

private:
    void addComparison(const std::optional<ASCPurchase::Text>& current);
    void addActions(bool inMainLanguage);
    ActionButton* decisionButton(const QString& text, const std::string& status, bool prominent);

    PurchaseDraft draft_;
    QVBoxLayout* column_;
    ActionButton* approve_ = nullptr;
    ActionButton* reject_ = nullptr;
    ActionButton* moveBack_ = nullptr;
};

} // namespace lumo
