/*
 * Draws a keyword's checks as a line with gaps. The points are worked out when the history or the
 * size changes, and painting only walks through them.
 */
#include "app/ui/languages/RankSpark.h"

#include "app/model/languages/KeywordDetailTexts.h"
#include "app/ui/components/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

RankSpark::RankSpark(QWidget* parent) : QWidget(parent) {
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A new appearance needs just a repaint, as the points hold no colours.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void RankSpark::setHistory(std::vector<KeywordCheck> history) {
    // The history is kept because every resize computes the points from it again.
    history_ = std::move(history);
    setToolTip(QString::fromStdString(KeywordDetailTexts::sparkTooltip(history_)));
    setAccessibleName(QString::fromStdString(KeywordDetailTexts::sparkDescription(history_)));
    points_ = KeywordDetailTexts::sparkPoints(history_, width(), height());
    update();
}

void RankSpark::resizeEvent(QResizeEvent*) {
    points_ = KeywordDetailTexts::sparkPoints(history_, width(), height());
}

void RankSpark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    // True while the previous point had a rank. Two ranks, a miss and two ranks give move, line,
    // gap, move, line.
    bool drawing = false;
    for (const auto& point : points_) {
        if (!point.y) {
            drawing = false;
            continue;
        }
        if (drawing)
            line.lineTo(point.x, *point.y);
        else
            line.moveTo(point.x, *point.y);
        drawing = true;
    }
    painter.setPen(QPen(Theme::color(ColorToken::accent), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::bad));
    // Painted after the line, so the dots lie on top. At height 44 the centre is at 42 and the dot
    // spans 40 to 44, just inside the edge.
    for (const auto& point : points_)
        if (!point.y) painter.drawEllipse(QPointF(point.x, height() - 2.0), 2.0, 2.0);
}

} // namespace lumo
