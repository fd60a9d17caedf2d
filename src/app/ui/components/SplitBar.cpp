/*
 * Draws three counts as proportional capsules. `widths` leaves out counts below 1, and
 * `paintEvent` skips the same ones while stepping through the result with its own index, so the
 * two conditions must stay matched.
 */
#include "app/ui/components/SplitBar.h"

#include "app/ui/components/Theme.h"

#include <QPainter>
#include <algorithm>
#include <array>

namespace lumo {

namespace {

constexpr double splitBarGap = 2;
constexpr double splitBarLeast = 3;

} // namespace

SplitBar::SplitBar(int64_t good, int64_t neutral, int64_t bad, QWidget* parent)
    : QWidget(parent), good_(good), neutral_(neutral), bad_(bad) {
    setMinimumHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("%1 better, %2 steady, %3 worse").arg(good).arg(neutral).arg(bad));
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

std::vector<double> SplitBar::widths(int64_t good, int64_t neutral, int64_t bad, double width) {
    // At least 1, so three zero counts do not divide by zero.
    const double total = static_cast<double>(std::max<int64_t>(1, good + neutral + bad));
    // Counts 3, 0 and 1 in a width of 104 share 100 px as 75 and 25; with a single gap drawn, 2 px
    // stay free at the end.
    const double room = width - 2 * splitBarGap;
    std::vector<double> parts;
    for (const int64_t count : {good, neutral, bad})
        if (count >= 1) parts.push_back(std::max(splitBarLeast, static_cast<double>(count) * room / total));
    return parts;
}

void SplitBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const std::array<std::pair<int64_t, ColorToken>, 3> parts{
        {{good_, ColorToken::good}, {neutral_, ColorToken::border}, {bad_, ColorToken::bad}}};
    const std::vector<double> widths = SplitBar::widths(good_, neutral_, bad_, width());
    // Capsules stay at most 6 px high and centred: in a widget 10 px high they start at y = 2.
    const double height = std::min<double>(6, this->height());
    const double top = (this->height() - height) / 2;
    double x = 0;
    size_t shown = 0;
    for (const auto& [count, color] : parts) {
        if (count < 1) continue;
        painter.setBrush(Theme::color(color));
        painter.drawRoundedRect(QRectF(x, top, widths[shown], height), height / 2, height / 2);
        x += widths[shown++] + splitBarGap;
    }
}

} // namespace lumo
