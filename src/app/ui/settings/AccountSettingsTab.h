#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace lumo {

class AppModel;
class CheckDot;
class StatusDot;
class ThemedLabel;
class VantorSyncSection;

// The Settings window's account tab: the Vantor sign-in, App Store Connect access with the sales
// vendor number, and, while a member is signed in, the workspace copy. Checks the App Store
// Connect connection again each time it is shown.
class AccountSettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit AccountSettingsTab(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    QPushButton& signInButton() { return *signIn_; }
    QPushButton& signOutButton() { return *signOut_; }
    ThemedLabel& workspaceName() { return *workspaceName_; }
    ThemedLabel& vantorStatus() { return *status_; }
    ThemedLabel& ascTitle() { return *ascTitle_; }
    ThemedLabel& ascDetail() { return *ascDetail_; }
    QPushButton& checkAgainButton() { return *checkAgain_; }
    QPushButton& settingsLink() { return *settingsLink_; }
    ThemedLabel& vendorNumber() { return *vendor_; }
    QPushButton& changeVendorButton() { return *changeVendor_; }
    QLineEdit& vendorEditor() { return *vendorEditor_; }
    VantorSyncSection& syncSection() { return *sync_; }
    bool ascConnectedMark() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* vantorSection();
    QWidget* signInRow(QWidget* parent);
    QWidget* signedInRow(QWidget* parent);
    QWidget* ascSection();
    QWidget* vendorRow(QWidget* parent);
    void queueRefresh();
    void editVendor();
    void saveVendor();

    AppModel& model_;
    QWidget* signInRow_;
    QPushButton* signIn_;
    QWidget* signInSpinner_;
    QWidget* signedInRow_;
    ThemedLabel* workspaceName_;
    ThemedLabel* host_;
    QPushButton* signOut_;
    ThemedLabel* status_;
    CheckDot* ascCheck_;
    StatusDot* ascDot_;
    ThemedLabel* ascTitle_;
    ThemedLabel* ascDetail_;
    QPushButton* checkAgain_;
    QPushButton* settingsLink_;
    QStackedWidget* vendorStack_;
    ThemedLabel* vendor_;
    QPushButton* changeVendor_;
    QLineEdit* vendorEditor_;
    VantorSyncSection* sync_;
    bool refreshQueued_ = false;
};

} // namespace lumo
