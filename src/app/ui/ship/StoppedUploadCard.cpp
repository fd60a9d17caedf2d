/*
 * Builds a card whose text is fixed at construction from the start time. It has no way to be
 * updated, so `ShipScreen` makes a new one at each refresh that still finds a stopped upload.
 */
#include "app/ui/ship/StoppedUploadCard.h"

#include "app/model/ship/ShipCards.h"
#include "app/ui/ship/CardLabel.h"

#include <QVBoxLayout>

namespace lumo {

StoppedUploadCard::StoppedUploadCard(double started, QWidget* parent) : Card(parent) {
    content().setSpacing(6);
    content().addWidget(new CardLabel(tr("The last upload didn't finish"), "exclamationmark.arrow.circlepath",
                                      ColorToken::okay, this));
    auto* text = new ThemedLabel(QString::fromStdString(ShipCards::stoppedUploadText(started)),
                                 ColorToken::text, Theme::font(TextStyle::callout), this);
    // Without wrapping, the sentence would stay on one line and widen the card.
    text->setWordWrap(true);
    content().addWidget(text);
    content().addWidget(new ThemedLabel(
        tr("Press Upload to finish it. Anything that already reached Apple isn't sent again."),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
}

} // namespace lumo
