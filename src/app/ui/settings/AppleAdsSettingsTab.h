#pragma once

#include "app/model/settings/AppleAdsTabFace.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;

namespace lumo {

class ActionButton;
class AppModel;
class AppleAdsKeyState;
class GrowingTextBox;
class Spinner;
class ThemedLabel;
class AdsStepBadge;

// The "Apple Ads" tab: the three-step guide to making and connecting a read-only key while the
// model has no Apple Ads client, the connection with its account, check and key place once it has.
// Everything shown comes from the tab's key state and the model, refreshed in place.
class AppleAdsSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit AppleAdsSettingsTab(AppModel& model, QWidget* parent = nullptr);

    AppleAdsKeyState& keyState() { return *state_; }
    bool showsConnection() const;
    ActionButton& keyButton() { return *keyButton_; }
    ActionButton& newKeyButton() { return *newKey_; }
    ActionButton& connectButton() { return *connect_; }
    GrowingTextBox& idsField() { return *ids_; }
    ThemedLabel& guideStatus() { return *guideStatus_; }
    ThemedLabel& connectionTitle() { return *title_; }
    QComboBox& accountPicker() { return *accounts_; }
    ThemedLabel& connectionStatus() { return *connectionStatus_; }
    ActionButton& checkButton() { return *check_; }
    ActionButton& updateButton() { return *update_; }
    ThemedLabel& keyWhere() { return *keyWhere_; }
    ActionButton& disconnectButton() { return *disconnect_; }
    ActionButton& moveButton() { return *move_; }
    // The marks of guide steps 2 and 3.
    const std::vector<AdsStepBadge*>& stepBadges() const { return badges_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* guidePage();
    QWidget* connectionPage();
    QWidget* guideStep(int number, QWidget* title, const QString& detail, QWidget* control);
    void refresh();
    void showGuide(const AppleAdsTabFace& face);
    void showConnection(const AppleAdsTabFace& face);
    void copyKey();

    AppModel& model_;
    AppleAdsKeyState* state_;
    QWidget* guide_ = nullptr;
    QWidget* connection_ = nullptr;
    std::vector<AdsStepBadge*> badges_; // steps 2 and 3
    ActionButton* keyButton_ = nullptr;
    GrowingTextBox* ids_ = nullptr;
    ThemedLabel* guideStatus_ = nullptr;
    Spinner* guideSpinner_ = nullptr;
    ActionButton* newKey_ = nullptr;
    ActionButton* connect_ = nullptr;
    ThemedLabel* title_ = nullptr;
    QWidget* accountRow_ = nullptr;
    QComboBox* accounts_ = nullptr;
    std::vector<AppleAdsTabFace::AccountOption> shownOptions_;
    ThemedLabel* connectionStatus_ = nullptr;
    Spinner* connectionSpinner_ = nullptr;
    ActionButton* check_ = nullptr;
    ActionButton* update_ = nullptr;
    ThemedLabel* keyWhere_ = nullptr;
    ThemedLabel* moveAdvice_ = nullptr;
    ActionButton* disconnect_ = nullptr;
    ActionButton* move_ = nullptr;
};

} // namespace lumo
