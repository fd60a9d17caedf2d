#pragma once

#include "sync/SyncReports.h"

#include <QWidget>
#include <optional>

class QPushButton;

namespace lumo {

class AppModel;
class Disclosure;
class Spinner;
class Switch;
class SyncSummaryLine;
class ThemedLabel;
class VerifyTable;

// The account tab's control over the copy kept in the Vantor workspace: the switch, where the copy
// stands, sync, compare and restore, the last comparison per record type, and the controller's
// status. Reads the controller again each time it is shown.
class VantorSyncSection : public QWidget {
    Q_OBJECT
public:
    explicit VantorSyncSection(AppModel& model, QWidget* parent = nullptr);

    void refresh();
    Switch& copySwitch() { return *switch_; }
    SyncSummaryLine& summary() { return *summary_; }
    Disclosure& details() { return *details_; }
    QPushButton& restoreButton() { return *restore_; }
    QPushButton& compareButton() { return *compare_; }
    QPushButton& syncButton() { return *syncNow_; }
    VerifyTable& verifyTable() { return *verify_; }
    ThemedLabel& status() { return *status_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showReport(const std::optional<SyncVerifyReport>& report);

    AppModel& model_;
    QWidget* signedIn_;
    Switch* switch_;
    SyncSummaryLine* summary_;
    Disclosure* details_;
    QPushButton* restore_;
    QPushButton* compare_;
    QPushButton* syncNow_;
    VerifyTable* verify_;
    QWidget* statusRow_;
    Spinner* spinner_;
    ThemedLabel* status_;
    std::optional<SyncVerifyReport> shownReport_;
};

} // namespace lumo
