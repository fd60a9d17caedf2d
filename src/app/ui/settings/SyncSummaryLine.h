#pragma once

#include <QWidget>

class QTimer;

namespace lumo {

class Schedule;
class StatusDot;
class ThemedLabel;
class VantorSync;

// Where the workspace copy stands in one line: a dot in the summary's tone and its text. It reads
// the time again every minute while shown, so "5 minutes ago" keeps up without other changes.
class SyncSummaryLine : public QWidget {
    Q_OBJECT
public:
    SyncSummaryLine(const VantorSync& sync, const Schedule& clock, QWidget* parent = nullptr);

    void refresh();
    StatusDot& dot() { return *dot_; }
    ThemedLabel& text() { return *text_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const VantorSync& sync_;
    const Schedule& clock_;
    StatusDot* dot_;
    ThemedLabel* text_;
    QTimer* minute_;
};

} // namespace lumo
