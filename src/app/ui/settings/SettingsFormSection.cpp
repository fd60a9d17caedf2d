/*
 * Stacks a caption over a card and keeps the card's content layout, to which callers add rows
 * through rows().
 */
#include "app/ui/settings/SettingsFormSection.h"

#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QVBoxLayout>

namespace lumo {

SettingsFormSection::SettingsFormSection(const QString& header, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new ThemedLabel(header, ColorToken::secondaryText,
                                      Theme::font(TextStyle::callout, QFont::DemiBold), this));
    auto* card = new Card(this);
    card->content().setSpacing(10);
    // Points into the card, so it is good only for as long as the card lives.
    rows_ = &card->content();
    layout->addWidget(card);
}

} // namespace lumo
