/*
 * Lays out a symbol and a headline text in one row and lets the owner change either later: the
 * symbol by name through setSymbol, the text through the label itself.
 */
#include "app/ui/ship/CardLabel.h"

#include "app/ui/components/Symbols.h"

#include <QHBoxLayout>

namespace lumo {

CardLabel::CardLabel(const QString& text, const QString& symbol, ColorToken color, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    symbol_ = new SymbolView(symbol, color, 14, QFont::DemiBold, this);
    layout->addWidget(symbol_);
    text_ = new ThemedLabel(text, color, Theme::font(TextStyle::headline, QFont::DemiBold), this);
    // The text takes the spare width, which keeps the symbol at the left edge.
    layout->addWidget(text_, 1);
}

const QString& CardLabel::symbol() const {
    return symbol_->name();
}

void CardLabel::setSymbol(const QString& symbol) {
    symbol_->setName(symbol);
}

} // namespace lumo
