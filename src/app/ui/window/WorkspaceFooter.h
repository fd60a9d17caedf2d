#pragma once

#include "app/model/window/FooterText.h"
#include "app/ui/components/Surfaces.h"

#include <QPointer>

class QMessageBox;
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
    // The open upload confirmation; null while `showUploadConfirm` is off.
    QMessageBox* uploadConfirm() const;
    QProgressBar& progress() { return *progress_; }
    void refresh();

Q_SIGNALS:
    // Sent just before the footer's action moves on to another step, with what the action did.
    void leavingStep(const QString& whatHappened);

private:
    void act();
    // Screenshots are on and their plan has sets and a blocker.
    bool shotPlanBlocked() const;
    void showGuide(const QString& guide);
    // Opens the confirmation while the model asks for it and closes it when the model clears it.
    void followUploadConfirm(const FooterText& footer);
    void openUploadConfirm(const FooterText& footer);

    AppModel& model_;
    TrackedApp app_;
    LiveDot* dot_;
    QProgressBar* progress_;
    ThemedLabel* status_;
    QPushButton* dismiss_;
    QPushButton* action_;
    // The step's guide while the status area shows it, for the cross-fade to the next one.
    std::optional<QString> guideShown_;
    QPointer<QMessageBox> confirm_;
};

} // namespace lumo
