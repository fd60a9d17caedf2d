#include "app/ui/settings/FormSection.h"

#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!header.isEmpty())
        column->addWidget(
            new ThemedLabel(header, ColorToken::text, Theme::font(TextStyle::body, QFont::DemiBold), this));
    card_ = new CardSurface(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(12, 4, 12, 4);
    rows_->setSpacing(0);
    column->addWidget(card_);
}

void FormSection::addRow(QWidget* row) {
    if (rows_->count() > 0) rows_->addWidget(new Divider(Qt::Horizontal, card_));
    row->setParent(card_);
    row->setContentsMargins(0, 8, 0, 8);
    rows_->addWidget(row);
}

QWidget* FormSection::addRow(QLayout* layout) {
    auto* row = new QWidget(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    row->setLayout(layout);
    addRow(row);
    return row;
}

QWidget* FormSection::addLabeledRow(const QString& label, QWidget* control) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(12);
    auto* caption = new ThemedLabel(label, ColorToken::text, Theme::font(TextStyle::body));
    // The label names its control for a screen reader: as the control's label, and as its name where
    // the control has none of its own (a switch without text, a field); a picker is read by it with
    // its choice as the value.
    caption->setBuddy(control);
    if (auto* picker = qobject_cast<QComboBox*>(control))
        Accessibility::namePicker(*picker, label);
    else if (control->accessibleName().isEmpty())
        control->setAccessibleName(label);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return addRow(layout);
}

QWidget* FormSection::addValueRow(const QString& label, QLabel* value) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(12);
    layout->addWidget(new ThemedLabel(label, ColorToken::text, Theme::font(TextStyle::body)), 0,
                      Qt::AlignVCenter);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value, 1);
    return addRow(layout);
}

} // namespace lumo
