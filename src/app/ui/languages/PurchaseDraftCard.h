#pragma once

#include "asc/ASCPurchase.h"
#include "store/PurchaseDraft.h"

#include <QWidget>
#include <optional>
#include <string>

class QVBoxLayout;

namespace lumo {

class ActionButton;
class AppModel;

// One agent's draft of a purchase's name and description in one language, against what the App
// Store shows now, with the owner's decision buttons.
class PurchaseDraftCard : public QWidget {
    Q_OBJECT
public:
    PurchaseDraftCard(AppModel& model, PurchaseDraft draft, QWidget* parent = nullptr);
    // Null when the card does not offer the action.
    ActionButton* approveButton() const { return approve_; }
    ActionButton* rejectButton() const { return reject_; }
    ActionButton* moveBackButton() const { return moveBack_; }

private:
    void addComparison(const std::optional<ASCPurchase::Text>& current);
    void addActions();
    void holdDecisions();
    ActionButton* decisionButton(const QString& text, const std::string& status, bool prominent);

    AppModel& model_;
    PurchaseDraft draft_;
    QVBoxLayout* column_;
    ActionButton* approve_ = nullptr;
    ActionButton* reject_ = nullptr;
    ActionButton* moveBack_ = nullptr;
};

} // namespace lumo
