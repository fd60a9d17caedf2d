#pragma once

#include "store/TrackedApp.h"

#include <QWidget>

class QScrollArea;

namespace lumo {

class AgentActivityBar;
class AppModel;
class KeywordTableModel;
class SortableTable;
class StepBar;
class WorkspaceFooter;

// The workspace of a tracked app: the step bar, the selected step's screen (replaced on every
// change of step, so it starts at the top with its own state at its defaults), the agent activity
// bar and the footer.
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
    // The overview's keyword table, while the overview is shown.
    SortableTable* keywordTable() { return keywords_; }

private:
    void showStep();
    QWidget* makeScreen();

    AppModel& model_;
    TrackedApp app_;
    StepBar* stepBar_;
    QScrollArea* area_;
    QWidget* screen_ = nullptr;
    SortableTable* keywords_ = nullptr;
    KeywordTableModel* keywordModel_;
    AgentActivityBar* activity_;
    WorkspaceFooter* footer_;
};

// What the detail area shows when nothing is chosen.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);
};

} // namespace lumo
