/*
 * Turns a series of daily values into a sparkline whose days can also be walked by keyboard and
 * screen reader. The constructor converts the points twice: figure() makes the drawing for the
 * base class, and points_ keeps one spoken text for each day. From then on day_ is the only state
 * that changes. Focus and key events move it, and paintedItem() combines it with points_ and the
 * current size to report a day's name, place and focus.
 */
#include "app/ui/impact/ImpactSpark.h"

#include "app/model/review/ReviewTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/FocusOutline.h"

#include <QKeyEvent>
#include <algorithm>

namespace lumo {

// figure() is static because it runs while the base class is being built, before points_ and day_
// exist. It can't read members.
ImpactSpark::ImpactSpark(const ImpactSparkPoints& spark, QWidget* parent) : Sparkline(figure(spark), parent) {
    setAccessibleName(tr("Daily values around the update"));
    // What is drawn, for a screen reader: each day's value is a point of its own, and the
    // description sums them up as the averages before and after.
    for (const auto& point : spark.points)
        points_ << tr("Day: %1, Value: %2")
                       .arg(QString::fromStdString(point.day),
                            QString::fromStdString(ReviewTexts::wholeNumberText(point.value)));
    // The averages join the description under the same condition that figure() uses to draw them,
    // a mean and a span, so a dashed line that isn't drawn isn't read out either.
    QStringList described{tr("Value: keywords in the top 10 that day")};
    for (const auto kind : {ImpactSparkPoints::Kind::before, ImpactSparkPoints::Kind::after})
        if (const auto mean = spark.mean(kind); mean && spark.span(kind))
            described << (kind == ImpactSparkPoints::Kind::before ? tr("Avg: %1 before")
                                                                  : tr("Avg: %1 after"))
                             .arg(QString::fromStdString(ReviewTexts::perDayText(*mean)));
    setAccessibleDescription(described.join(QStringLiteral("; ")));
    setFixedHeight(30);
    // Tab is the way in; a click on the chart doesn't take the focus.
    setFocusPolicy(Qt::TabFocus);
    FocusOutline::follow(*this);
    // Comes after points_ is filled, since paintedItemCount() answers from it.
    itemsChanged(*this);
}

SparklineFigure ImpactSpark::figure(const ImpactSparkPoints& spark) {
    SparklineFigure figure;
    figure.headroom = 1.08;
    figure.smooth = true;
    for (const auto& point : spark.points)
        figure.values.push_back(point.value);
    figure.mark = spark.liveIndex;
    // An average is drawn only across its own days, so a kind with no mean or no span adds no
    // level.
    const auto average = [&](ImpactSparkPoints::Kind kind, double opacity) {
        const auto span = spark.span(kind);
        const auto mean = spark.mean(kind);
        if (span && mean) figure.levels.push_back({*mean, span->first, span->second, opacity});
    };
    average(ImpactSparkPoints::Kind::before, 0.45);
    average(ImpactSparkPoints::Kind::after, 0.7);
    return figure;
}

int ImpactSpark::paintedItemCount() const {
    return static_cast<int>(points_.size());
}

PaintedItems::Item ImpactSpark::paintedItem(int index) const {
    Item item;
    // A default item answers an index outside the points, which includes day_ while it is still
    // -1.
    if (index < 0 || index >= points_.size()) return item;
    item.name = points_[index];
    // The days stand evenly from the left edge to the right.
    const int x = points_.size() > 1 ? index * (width() - 1) / static_cast<int>(points_.size() - 1) : 0;
    // A 5 pixel strip of full height centred on the day. With 15 days and a width of 141, day 7
    // stands at 7 * 140 / 14 = 70 and its strip covers 68 to 72.
    item.rect = QRect(x - 2, 0, 5, height());
    item.focusable = true;
    item.focused = hasFocus() && index == day_;
    return item;
}

// day_ outlives the loss of focus, so tabbing back in returns to the day last visited. With no
// points it stays at -1.
void ImpactSpark::focusInEvent(QFocusEvent* event) {
    Sparkline::focusInEvent(event);
    // Tabbing in lands on the newest day, the one the dot marks.
    if (day_ < 0) day_ = static_cast<int>(points_.size()) - 1;
    Accessibility::announceFocusedItemAfterFocusIn(*this, [this] { return day_; });
}

void ImpactSpark::keyPressEvent(QKeyEvent* event) {
    const int last = static_cast<int>(points_.size()) - 1;
    int day = day_;
    switch (event->key()) {
    case Qt::Key_Left:
        day = std::max(0, day_ - 1);
        break;
    case Qt::Key_Right:
        day = std::min(last, day_ + 1);
        break;
    case Qt::Key_Home:
        day = 0;
        break;
    case Qt::Key_End:
        day = last;
        break;
    default:
        Sparkline::keyPressEvent(event);
        return;
    }
    // At either end the clamped day equals day_, so the key is taken but nothing is announced
    // again.
    if (day != day_) {
        day_ = day;
        Accessibility::announceFocusedItem(*this, day_);
    }
}

} // namespace lumo
