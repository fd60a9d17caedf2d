#pragma once

#include "app/ui/components/ThemedLabel.h"

#include <QWidget>

namespace lumo {

class SymbolView;

// A card's headline: a symbol before the text, both in one colour.
class CardLabel : public QWidget {
    Q_OBJECT
public:
    CardLabel(const QString& text, const QString& symbol, ColorToken color = ColorToken::text,
              QWidget* parent = nullptr);
    ThemedLabel& text() { return *text_; }
    const QString& symbol() const;
    void setSymbol(const QString& symbol);

private:
    SymbolView* symbol_;
    ThemedLabel* text_;
};

} // namespace lumo
