#include "app/ui/components/StatTile.h"

#include "app/ui/components/InfoTip.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

StatTile::StatTile(const Stat& stat, QWidget* parent) : CardSurface(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    value_ = new ThemedLabel(QString::fromStdString(stat.value), toneTextColor(stat.tone, ColorToken::text),
                             Theme::font(24, QFont::Bold), this);
    top->addWidget(value_);
    top->addStretch(1);
    if (stat.info) top->addWidget(new InfoTip(QString::fromStdString(*stat.info), this), 0, Qt::AlignTop);
    column->addLayout(top);
    auto* label = new ThemedLabel(QString::fromStdString(stat.label), ColorToken::secondaryText,
                                  Theme::font(TextStyle::caption), this);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

} // namespace lumo
