#pragma once

#include "app/model/FooterText.h"
#include "app/ui/components/Surfaces.h"

class QProgressBar;
class QPushButton;

namespace lumo {

class AppModel;
class LiveDot;

// The last row of an app's workspace: what the window is doing (an operation, a check, the last
// message with "Dismiss", or the step's guide, which cross-fades when it changes) and the step's
// next action.
class WorkspaceFooter : public FilledArea {
    Q_OBJECT
public:
    WorkspaceFooter(AppModel& model, TrackedApp app, QWidget* parent = nullptr);

    FooterText text() const;
    ThemedLabel& status() { return *status_; }
    QPushButton& action() { return *action_; }
    QPushButton& dismiss() { return *dismiss_; }
    LiveDot& dot() { return *dot_; }
    QProgressBar& progress() { return *progress_; }
    void refresh();

private:
    void act();
    void showGuide(const QString& guide);

    AppModel& model_;
    TrackedApp app_;
    LiveDot* dot_;
    QProgressBar* progress_;
    ThemedLabel* status_;
    QPushButton* dismiss_;
    QPushButton* action_;
    // The step's guide while the status area shows it, for the cross-fade to the next one.
    std::optional<QString> guideShown_;
};

} // namespace lumo
