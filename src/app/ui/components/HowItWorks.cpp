/*
 * Lays out guide steps as equal columns on one card, numbered from 1 in the order given. Each
 * column stacks a symbol with its number, then the title, then the wrapped text.
 */
#include "app/ui/components/HowItWorks.h"

#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

QWidget* guideStepColumn(const GuideStep& step, int number, QWidget* parent) {
    auto* column = new QWidget(parent);
    auto* stack = new QVBoxLayout(column);
    // The padding belongs to the column, as the card's own row has no margins; neighbouring
    // contents end up 14 + 12 + 14 = 40 apart.
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(8);
    auto* lead = new QHBoxLayout;
    lead->setSpacing(8);
    // An 18-point symbol's drawing fills its 24-point frame, as the symbols' grid leaves room round it.
    lead->addWidget(new SymbolView(step.symbol, ColorToken::accent, 24, QFont::Medium, column), 0,
                    Qt::AlignVCenter);
    lead->addWidget(new ThemedLabel(QString::number(number), ColorToken::faintText,
                                    Theme::font(TextStyle::caption, QFont::Bold), column),
                    0, Qt::AlignVCenter);
    lead->addStretch(1);
    stack->addLayout(lead);
    stack->addWidget(new ThemedLabel(step.title, ColorToken::text,
                                     Theme::font(TextStyle::callout, QFont::DemiBold), column));
    auto* text =
        new ThemedLabel(step.text, ColorToken::secondaryText, Theme::font(TextStyle::caption), column);
    text->setWordWrap(true);
    stack->addWidget(text);
    // Takes up the spare height, so that a short step keeps its text at the top beside a longer
    // one.
    stack->addStretch(1);
    return column;
}

} // namespace

HowItWorks::HowItWorks(const std::vector<GuideStep>& steps, QWidget* parent) : CardSurface(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The equal stretch of 1 shares the width evenly.
    for (size_t i = 0; i < steps.size(); ++i)
        row->addWidget(guideStepColumn(steps[i], static_cast<int>(i) + 1, this), 1);
    // Minimum makes the height hint a lower bound: the card may grow taller but isn't squeezed
    // below it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace lumo
