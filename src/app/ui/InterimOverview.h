#pragma once

#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

namespace lumo {

class AppModel;
class SortableTable;

// The overview until its own screen lands: the app's name and cycle over its keyword table.
class InterimOverview : public FilledArea {
    Q_OBJECT
public:
    InterimOverview(AppModel& model, const TrackedApp& app, QWidget* parent = nullptr);

    SortableTable& keywordTable() { return *keywords_; }

private:
    SortableTable* keywords_;
};

} // namespace lumo
