/*
 * Draws a price change as a capsule growing from a middle line, with its text in a fixed column to
 * the right. Changes are fractions, so -0.25 is a quarter cheaper. The inner `Area` widget and
 * callers with their own painter both go through the static `paintArea`, which keeps the two
 * looking alike. Both the bar and the spoken text treat no change and a change of zero as the same
 * case.
 */
#include "app/ui/pricing/PriceChangeBar.h"

#include "app/model/pricing/PriceRows.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace lumo {

class PriceChangeBar::Area : public QWidget {
public:
    // The floor of 0.01 keeps the scale above zero when the biggest change is 0.
    Area(std::optional<double> change, double biggest, QWidget* parent)
        : QWidget(parent), change_(change), biggest_(std::max(biggest, 0.01)) {
        setFixedHeight(12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintArea(painter, rect(), change_, biggest_);
    }

private:
    std::optional<double> change_;
    double biggest_;
};

PriceChangeBar::PriceChangeBar(std::optional<double> change, double biggest, std::optional<int> width,
                               QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* area = new Area(change, biggest, this);
    if (width) area->setFixedWidth(*width);
    // A fixed bar gets no stretch; otherwise it takes the width left beside the 60 kept for the
    // text.
    layout->addWidget(area, width ? 0 : 1);
    text_ = new ThemedLabel(QString::fromStdString(PriceRows::changeText(change)),
                            PriceRows::isQuietChange(change) ? ColorToken::secondaryText : ColorToken::text,
                            Theme::tabularFont(TextStyle::callout), this);
    text_->setFixedWidth(60);
    text_->setAccessibleName(spokenText(change));
    layout->addWidget(text_);
}

void PriceChangeBar::paintArea(QPainter& painter, const QRectF& area, std::optional<double> change,
                               double biggest) {
    if (!change || *change == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = area.left() + area.width() / 2.0;
    painter.fillRect(QRectF(mid, area.top(), 1, area.height()), Theme::color(ColorToken::border));
    const double half = area.width() / 2.0;
    // In an area 100 wide, half is 50; a change of -0.2 against a biggest of 0.4 gives 25, drawn
    // from 25 to the middle at 50. A change above `biggest` stops at the edge, and a tiny one
    // still gets 2 so that it can be seen.
    const double length = std::max(2.0, half * std::min(1.0, std::abs(*change) / std::max(biggest, 0.01)));
    const double left = *change < 0 ? mid - length : mid;
    QColor fill = Theme::translucent(ColorToken::accent, *change < 0 ? 0.85 : 0.45);
    // A quiet change loses the accent colour whichever way it points, so this comes after the
    // choice by direction.
    if (PriceRows::isQuietChange(change)) fill = Theme::color(ColorToken::faintText);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(left, area.center().y() - 3.5, length, 7), 3.5, 3.5);
    painter.fillPath(capsule, fill);
    painter.restore();
}

QString PriceChangeBar::spokenText(std::optional<double> change) {
    if (!change || *change == 0) return QString::fromStdString(PriceRows::changeText(change));
    // The sign is dropped because the words carry it: -0.67 becomes 67 and reads "67% cheaper".
    const auto percent = static_cast<qlonglong>(std::round(std::abs(*change) * 100));
    return *change < 0 ? tr("%1% cheaper").arg(percent) : tr("%1% dearer").arg(percent);
}

QString PriceChangeBar::text() const {
    return text_->text();
}

} // namespace lumo
