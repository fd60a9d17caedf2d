#pragma once

#include <QWidget>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace lumo {

// A row of joined segments of which one is chosen, drawn in the theme's colours. A screen reader
// hears radio buttons in a group, named by its accessible name (what they choose); Tab reaches the
// chosen one and the arrow keys choose another.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const std::vector<QString>& labels, int chosen, QWidget* parent = nullptr);
    int chosen() const;
    QAbstractButton& segment(int index);

Q_SIGNALS:
    void picked(int index);

private:
    void keepTabOnChosen();

    QButtonGroup* group_;
};

} // namespace lumo
