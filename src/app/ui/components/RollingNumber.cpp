/*
 * Draws a label that passes from an old text to a new one, character by character. roll and
 * rollFrom supply the old text, and startRoll picks the direction and runs progress_ from 0 to 1,
 * repainting at each step. A roll asked for by rollFrom while the label is hidden waits in
 * pending_ until showEvent. The label's own text is the new one throughout; from_ and progress_
 * affect only the painting.
 */
#include "app/ui/components/RollingNumber.h"

#include "app/ui/components/Motion.h"

#include <QPainter>
#include <QVariantAnimation>
#include <optional>
#include <utility>

namespace lumo {

namespace {

// The number a text shows, for the direction of the roll: its digits, signed by a falling arrow or
// a minus; none without digits.
std::optional<double> rollingValue(const QString& text) {
    // Other characters are skipped, so "1,234" reads as 1234 and "▼ 3.5%" as -3.5. Two points, as
    // in "1.2.3", make the text unreadable and give none.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.')) digits += c;
    bool read = false;
    const double value = digits.toDouble(&read);
    if (!read) return std::nullopt;
    const bool negative = text.contains(QChar(0x25BC)) || text.startsWith(QLatin1Char('-')) ||
                          text.startsWith(QChar(0x2212));
    return negative ? -value : value;
}

} // namespace

RollingNumber::RollingNumber(const QString& text, ColorToken color, const QFont& font, QWidget* parent)
    : ThemedLabel(text, color, font, parent) {}

void RollingNumber::roll(const QString& text) {
    if (text == this->text()) return;
    const QString from = this->text();
    // The new text must be set first, as startRoll reads it with text() to find the direction.
    setText(text);
    if (isVisible()) startRoll(from);
}

void RollingNumber::rollFrom(const QString& from) {
    if (from == text()) return;
    if (isVisible())
        startRoll(from);
    else
        pending_ = from;
}

void RollingNumber::showEvent(QShowEvent* event) {
    ThemedLabel::showEvent(event);
    // Taking the pending text out clears it, so the next show does not roll again.
    if (!pending_.isEmpty()) startRoll(std::exchange(pending_, QString()));
}

void RollingNumber::startRoll(const QString& from) {
    if (Motion::reduced() || from.isEmpty()) return;
    const auto before = rollingValue(from);
    const auto after = rollingValue(text());
    from_ = from;
    // Without a number on either side there is no direction to find, and the roll goes upwards.
    upwards_ = !before || !after || *after >= *before;
    // The former roll must stop before progress_ is reset, or both would write to it.
    if (animation_) animation_->stop();
    progress_ = 0;
    animation_ = Motion::run(this, Motion::settle(), 0.0, 1.0, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    connect(animation_, &QAbstractAnimation::finished, this, [this] {
        progress_ = 1;
        update();
    });
}

QString RollingNumber::rollOrigin() const {
    // A waiting roll comes first: it has not started, so from_ may still hold the origin of an
    // earlier one.
    if (!pending_.isEmpty()) return pending_;
    return rolling() ? from_ : text();
}

bool RollingNumber::rolling() const {
    // The QPointer turns null once the animation is deleted, so a roll counts as under way for as
    // long as that object exists.
    return !animation_.isNull();
}

void RollingNumber::paintEvent(QPaintEvent* event) {
    if (progress_ >= 1 || from_.isEmpty()) {
        ThemedLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setClipRect(rect());
    const QColor ink = palette().color(QPalette::WindowText);
    const QFontMetricsF metrics(font());
    const QRectF box = contentsRect();
    // Painter y grows downwards. With a positive travel the old text goes from 0 to -travel while
    // the new one goes from +travel to 0.
    const double travel = metrics.height() * (upwards_ ? 1 : -1);
    // Both texts stand where the label's alignment puts them; the one that changes travels.
    const auto place = [&](const QString& shown) {
        const double width = metrics.horizontalAdvance(shown);
        const double left = alignment() & Qt::AlignRight     ? box.right() - width
                            : alignment() & Qt::AlignHCenter ? box.center().x() - width / 2
                                                             : box.left();
        return QPointF(left, box.center().y() - metrics.height() / 2 + metrics.ascent());
    };
    const QString& to = text();
    // The characters of the same place counted from the end stay still when both are as long.
    const bool sameLength = from_.size() == to.size();
    const auto draw = [&](const QString& shown, double shift, double opacity, bool changedOnly) {
        const QPointF origin = place(shown);
        double x = origin.x();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // The length check has to come first: it keeps from_[i] and to[i] within both texts.
            // From "99" to "100" the lengths differ, so every character travels.
            const bool changed = !sameLength || from_[i] != to[i];
            // Measured from the width of the whole prefix instead of the single character, so
            // kerning places each character where the full text would have it.
            const double advance = metrics.horizontalAdvance(shown.left(i + 1)) - (x - origin.x());
            if (changed || !changedOnly) {
                QColor faded = ink;
                faded.setAlphaF(static_cast<float>(ink.alphaF() * (changed ? opacity : 1)));
                painter.setPen(faded);
                painter.drawText(QPointF(x, origin.y() + (changed ? shift : 0)), QString(shown[i]));
            }
            x += advance;
        }
    };
    // Unchanged characters are left out here and drawn once, at full strength, by the second call.
    // From "12" to "15" this draws only the "2"; the next draws a still "1" and the incoming "5".
    draw(from_, -travel * progress_, 1 - progress_, true);
    draw(to, travel * (1 - progress_), progress_, false);
}

} // namespace lumo
