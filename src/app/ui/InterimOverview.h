#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

class QTableView;

namespace lumo {

class AppModel;

// The overview until its own screen lands: the app's name and cycle over its keyword table.
class InterimOverview : public FilledArea {
    Q_OBJECT
public:
    InterimOverview(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    QTableView& keywordTable() { return *keywords_; }

private:
    QTableView* keywords_;
};

} // namespace lumo
