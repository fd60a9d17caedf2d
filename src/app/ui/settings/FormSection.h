#pragma once

#include <QWidget>

class QLabel;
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
    // A row with a label at the leading edge and a text that takes the rest of the row, flush with
    // its trailing edge as the controls of labeled rows are.
    QWidget* addValueRow(const QString& label, QLabel* value);

private:
    CardSurface* card_;
    QVBoxLayout* rows_;
};

} // namespace lumo
