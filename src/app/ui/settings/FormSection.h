#pragma once

#include <QWidget>

class QLayout;
class QVBoxLayout;

namespace lumo {

class CardSurface;

// One group of a settings form: an optional header over a rounded card whose rows are parted by
// hairlines.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

    // Adds a row (a widget, or a layout put into a row widget of its own).
    void addRow(QWidget* row);
    QWidget* addRow(QLayout* row);
    // A row with a label at the leading edge and the control after it.
    QWidget* addLabeledRow(const QString& label, QWidget* control);

private:
    CardSurface* card_;
    QVBoxLayout* rows_;
};

} // namespace lumo
