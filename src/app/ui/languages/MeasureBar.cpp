/*
 * Lays out an optional figure as one row, built once in the constructor; a changed figure needs a
 * new widget.
 */
#include "app/ui/languages/MeasureBar.h"

#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>

namespace lumo {

MeasureBar::MeasureBar(std::optional<int64_t> value, const QString& source, const QString& missing,
                       QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The return matters beyond layout: the number below dereferences `value`, which would be
    // undefined without one.
    if (!value) {
        row->addWidget(
            new ThemedLabel(missing, ColorToken::faintText, Theme::font(TextStyle::caption), this));
        row->addStretch(1);
        return;
    }
    auto* bar = new Bar(value, ColorToken::accent, QStringLiteral("—"), this);
    bar->setFixedWidth(100);
    row->addWidget(bar);
    auto* number = new ThemedLabel(QString::number(*value), ColorToken::text,
                                   Theme::tabularFont(TextStyle::callout, QFont::DemiBold), this);
    // Fixed widths for bar and number line up stacked rows; right alignment then puts the 7 under
    // the 2 of 42.
    number->setFixedWidth(26);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(number);
    row->addWidget(new ThemedLabel(source, ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
    row->addStretch(1);
}

} // namespace lumo
