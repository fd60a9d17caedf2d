#pragma once

#include "store/TrackedApp.h"

#include <QWidget>

class QScrollArea;
class QTableView;

namespace lumo {

class AgentActivityBar;
class AppModel;
class StepBar;
class WorkspaceFooter;

// The workspace of a tracked app: the step bar, the selected step's screen (made by `StepScreens`
// and replaced on every change of step, so it starts at the top with its own state at its
// defaults), the agent activity bar and the footer. Tab goes through them in the order they are
// seen, whenever each part was made.
class AppWorkspace : public QWidget {
    Q_OBJECT
public:
    AppWorkspace(AppModel& model, TrackedApp app, QWidget* parent = nullptr);

    const TrackedApp& app() const { return app_; }
    StepBar& stepBar() { return *stepBar_; }
    AgentActivityBar& activityBar() { return *activity_; }
    WorkspaceFooter& footer() { return *footer_; }
    // The current step's screen; its object name is the app's id, "-" and the step's position.
    QWidget& screen() { return *screen_; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    void showStep();

    AppModel& model_;
    TrackedApp app_;
    StepBar* stepBar_;
    QScrollArea* area_;
    QWidget* screen_ = nullptr;
    AgentActivityBar* activity_;
    WorkspaceFooter* footer_;
    // What the footer did on its way to the next step, said where the focus lands in it.
    QString landingNote_;
};

// What the detail area shows when nothing is chosen.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);
};

} // namespace lumo
