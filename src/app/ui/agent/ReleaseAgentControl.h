#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

class QWidget;

namespace lumo {

class ActionButton;
class AppModel;
class Spinner;
class ThemedLabel;

// "Prepare an update": starts, follows and stops an agent run for one app. It keeps no state of
// its own and redraws in place whenever the runner's observed fields change.
class ReleaseAgentControl : public Card {
    Q_OBJECT
public:
    ReleaseAgentControl(AppModel& model, TrackedApp app, QWidget* parent = nullptr);

    ActionButton& reviewButton() { return *review_; }
    ActionButton& runButton() { return *run_; }
    ActionButton& stopButton() { return *stop_; }
    ThemedLabel& statusLabel() { return *status_; }
    ThemedLabel& resultLabel() { return *result_; }

private:
    QWidget* headerRow();
    void start(bool performanceOnly);
    void refresh();

    AppModel& model_;
    TrackedApp app_;
    Spinner* spinner_ = nullptr;
    ActionButton* stop_ = nullptr;
    ActionButton* review_ = nullptr;
    ActionButton* run_ = nullptr;
    ThemedLabel* status_ = nullptr;
    ThemedLabel* result_ = nullptr;
};

} // namespace lumo
