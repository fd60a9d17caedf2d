#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

class QPushButton;
class QVBoxLayout;

namespace lumo {

class AppModel;

// The overview step of an app: where it stands in its cycle, its headline figures and how its
// keywords rank and move. Rebuilt in place when a model field it shows changes.
class OverviewScreen : public FilledArea {
    Q_OBJECT
public:
    OverviewScreen(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    QPushButton& checkNowButton() { return *checkNow_; }

private:
    void refresh();
    QWidget* header();
    QWidget* connectRow();
    QWidget* emptyState();
    QWidget* headlineTiles();

    AppModel& model_;
    TrackedApp app_;
    QWidget* body_ = nullptr;
    QPushButton* checkNow_ = nullptr;
};

} // namespace lumo
