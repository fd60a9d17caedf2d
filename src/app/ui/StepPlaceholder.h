#pragma once

#include "app/model/Step.h"
#include "app/ui/components/Surfaces.h"
#include "store/TrackedApp.h"

namespace lumo {

// A step whose screen is not built yet: its title over the app's name.
class StepPlaceholder : public FilledArea {
    Q_OBJECT
public:
    StepPlaceholder(Step step, const TrackedApp& app, QWidget* parent = nullptr);
};

} // namespace lumo
