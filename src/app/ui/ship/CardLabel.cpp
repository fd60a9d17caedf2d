#include "app/ui/ship/CardLabel.h"

#include "app/ui/components/Symbols.h"

#include <QHBoxLayout>

namespace lumo {

CardLabel::CardLabel(const QString& text, const QString& symbol, ColorToken color, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SymbolView(symbol, color, 14, this));
    text_ = new ThemedLabel(text, color, Theme::font(TextStyle::headline, QFont::DemiBold), this);
    layout->addWidget(text_, 1);
}

} // namespace lumo
