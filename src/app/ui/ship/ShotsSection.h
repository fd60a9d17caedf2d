#pragma once

#include "app/ui/components/Surfaces.h"

#include <string>
#include <vector>

class QCheckBox;
class QVBoxLayout;

namespace lumo {

class AppModel;
class Pill;
class Switch;

// Whether the finished screenshots go with the upload, and which languages' sets: the model's
// screenshot plan as read, one row per set, with its problems and notes.
class ShotsSection : public Card {
    Q_OBJECT
public:
    explicit ShotsSection(AppModel& model, QWidget* parent = nullptr);
    Switch& shipSwitch() { return *switch_; }
    // The included box of each set row, in plan order.
    std::vector<QCheckBox*> setBoxes() const;

private:
    struct SetRow {
        std::string locale;
        size_t index;
        QCheckBox* box;
        Pill* status;
    };
    void rebuildPlan();
    void refresh();
    ThemedLabel* addLine(const QString& text, ColorToken color);

    AppModel& model_;
    Switch* switch_;
    ThemedLabel* off_;
    QWidget* loading_;
    ThemedLabel* error_;
    QWidget* plan_;
    QVBoxLayout* planLayout_;
    std::vector<SetRow> rows_;
};

} // namespace lumo
