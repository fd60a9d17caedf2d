#pragma once

#include <QWidget>

namespace lumo {

class AppModel;
struct TrackedApp;

// The ship step's list while nothing is approved: where each part of the update stands, each row
// leading to its step. Built from the model as it is; the screen makes a new one when drafts change.
class ShipReadinessList : public QWidget {
    Q_OBJECT
public:
    ShipReadinessList(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);
};

} // namespace lumo
