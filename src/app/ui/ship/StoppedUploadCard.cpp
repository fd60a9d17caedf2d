#include "app/ui/ship/StoppedUploadCard.h"

#include "app/ui/ship/CardLabel.h"

#include <QDateTime>
#include <QLocale>
#include <QVBoxLayout>

namespace lumo {

StoppedUploadCard::StoppedUploadCard(std::optional<double> started, QWidget* parent) : Card(parent) {
    content().setSpacing(6);
    content().addWidget(new CardLabel(tr("The last upload didn't finish"), "exclamationmark.arrow.circlepath",
                                      ColorToken::okayText, this));
    const QString when =
        started ? QLocale().toString(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*started * 1000)),
                                     QLocale::ShortFormat)
                : tr("earlier");
    auto* text = new ThemedLabel(tr("It started %1 and stopped part-way, because Lumo quit or the computer "
                                    "stopped. What's below is only what App Store Connect doesn't have yet.")
                                     .arg(when),
                                 ColorToken::text, Theme::font(TextStyle::callout), this);
    text->setWordWrap(true);
    content().addWidget(text);
    content().addWidget(new ThemedLabel(
        tr("Press Upload to finish it. Anything that already reached Apple isn't sent again."),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), this));
}

} // namespace lumo
