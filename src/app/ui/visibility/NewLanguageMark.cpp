/*
 * Draws a small accent-colored symbol with the words "New language" beside it, and explains itself
 * in a tooltip whose text comes from the static helpText(), so other places can show the same
 * wording without making a mark.
 */
#include "app/ui/visibility/NewLanguageMark.h"

#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>

namespace lumo {

NewLanguageMark::NewLanguageMark(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolView("character.bubble", ColorToken::accent, 10, this), 0, Qt::AlignVCenter);
    row->addWidget(
        new ThemedLabel(tr("New language"), ColorToken::accent, Theme::font(TextStyle::caption), this));
    // Takes up the spare width, so the symbol and its words stay together at the leading edge.
    row->addStretch(1);
    setToolTip(helpText());
}

QString NewLanguageMark::helpText() {
    return tr("This update added the language most people in this country see the App Store in.");
}

} // namespace lumo
