#pragma once

#include "app/ui/components/Surfaces.h"

#include <string>

class QHBoxLayout;

namespace lumo {

class AppModel;
class Pill;

// Which build is attached to the editable version, offering the newest build uploaded for it.
class BuildCard : public Card {
    Q_OBJECT
public:
    explicit BuildCard(AppModel& model, QWidget* parent = nullptr);
    // Shows the builds of the version as the model has them now.
    void showVersion(const std::string& versionString);

private:
    AppModel& model_;
    Pill* pill_;
    QHBoxLayout* header_;
    QHBoxLayout* middle_;
};

} // namespace lumo
