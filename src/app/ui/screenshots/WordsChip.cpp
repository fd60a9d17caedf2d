/*
 * Builds one language's chip as a checkable button with a dot, a name and a chevron, and keeps it
 * current in place. The constructor lays out the parts and ends in setStatus, which later updates
 * use too, so new and updated chips get their text, tone and open state the same way. A change of
 * open state turns the chevron and moves fill_, and each step of fill_ repaints the background.
 */
#include "app/ui/screenshots/WordsChip.h"

#include "app/model/PlaceNames.h"
#include "app/model/screenshots/ScreenshotWordsTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/components/TurningChevron.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace lumo {

WordsChip::WordsChip(const ScreenshotCopy::Status& status, bool open, QWidget* parent)
    : QAbstractButton(parent), dot_(new StatusDot(Tone::none, std::nullopt, this)),
      name_(new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout), this)),
      chevron_(new TurningChevron(8, ColorToken::faintText, QFont::Bold, this)) {
    // Down while closed, turned up while open, on the spring the room below opens with.
    chevron_->setSymbol(QStringLiteral("chevron.down"));
    chevron_->setAngles(0, 180);
    setCursor(Qt::PointingHandCursor);
    // A toggle for a screen reader: the language, its state as the value, checked while open.
    setCheckable(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 4, 9, 4);
    row->setSpacing(5);
    // Mouse events pass through the parts, so a press anywhere on the chip lands on the button
    // itself.
    for (QWidget* part : std::initializer_list<QWidget*>{dot_, name_, chevron_}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(part, 0, Qt::AlignVCenter);
    }
    setStatus(status, open);
}

void WordsChip::setStatus(const ScreenshotCopy::Status& status, bool open) {
    const PillText label = ScreenshotWordsTexts::stateLabel(status.state);
    setProperty("wordsLocale", QString::fromStdString(status.locale));
    // The locale de-DE gives the name screenshotsWordsChip-de-DE.
    setObjectName(QStringLiteral("screenshotsWordsChip-") + QString::fromStdString(status.locale));
    setToolTip(QString::fromStdString(label.text + (status.detail ? ": " + *status.detail : "")));
    dot_->setTone(label.tone);
    name_->setText(QString::fromStdString(PlaceNames::languageName(status.locale)));
    setAccessibleName(name_->text());
    setAccessibleDescription(toolTip());
    Accessibility::setValue(*this, QString::fromStdString(label.text));
    setChecked(open); // a click toggles it too; the card's open language decides
    // The checked state is set before this return because a click may have flipped it while open_
    // stayed the same. Returning here leaves a running fill alone.
    if (open_ == open) return;
    open_ = open;
    chevron_->setOpen(open);
    // A chip still under construction is not visible, so isVisible() passes false for one that
    // starts open.
    Motion::moveTo(this, filling_, isVisible(), Motion::springy(), fill_, open ? 1.0 : 0.0,
                   [this](double fill) { setFill(fill); });
}

void WordsChip::setFill(double fill) {
    fill_ = fill;
    update();
}

void WordsChip::paintEvent(QPaintEvent*) {
    // Zero, or a spring value below it, draws no background; the dot, name and chevron are child
    // widgets and paint themselves.
    if (fill_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::translucent(ColorToken::accentFill, fill_));
    painter.drawRoundedRect(rect(), 6, 6);
}

} // namespace lumo
