#pragma once

#include "app/ui/components/HoverHighlight.h"

#include <QWidget>
#include <optional>

class QBoxLayout;
class QLayout;

namespace lumo {

// Empties a layout, nested layouts included, and deletes the widgets it held: at once, or, when one
// of them may be the sender of the signal being handled, hidden now and deleted later.
enum class WidgetRemoval { now, later };
void clearLayout(QLayout& layout, WidgetRemoval removal = WidgetRemoval::now);

// Two views side by side when the width reaches the threshold, stacked (20 apart) otherwise. A
// change between the two, after the first measurement, cross-fades.
class WideSplit : public QWidget {
    Q_OBJECT
public:
    WideSplit(int threshold, std::optional<int> trailingWidth, int spacing, QWidget* leading,
              QWidget* trailing, QWidget* parent = nullptr);
    bool isSideBySide() const { return sideBySide_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool sideBySide);

    int threshold_;
    std::optional<int> trailingWidth_;
    int spacing_;
    QWidget* leading_;
    QWidget* trailing_;
    QBoxLayout* layout_;
    bool sideBySide_ = false;
    bool measured_ = false;
};

} // namespace lumo
