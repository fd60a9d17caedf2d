#pragma once

#include "app/model/Step.h"
#include "store/Proposal.h"

#include <QWidget>
#include <vector>

namespace lumo {

struct TrackedApp;

// The ship step's list while nothing is approved: where each part of the update stands, each row
// leading to its step (`stepRequested`). Built from the app's drafts as they are; the screen makes a
// new one when they change.
class ShipReadinessList : public QWidget {
    Q_OBJECT
public:
    ShipReadinessList(const std::vector<Proposal>& proposals, const TrackedApp& app,
                      QWidget* parent = nullptr);

Q_SIGNALS:
    void stepRequested(lumo::Step step);
};

} // namespace lumo
