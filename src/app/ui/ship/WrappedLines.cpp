#include "app/ui/ship/WrappedLines.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace lumo {

namespace {

constexpr int wrappedLinesHintWidth = 400;

} // namespace

WrappedLines::WrappedLines(const QFont& font, ColorToken color, QWidget* parent)
    : QWidget(parent), font_(font), color_(color) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void WrappedLines::setLines(const QStringList& lines) {
    if (lines == lines_) return;
    lines_ = lines;
    measuredWidth_ = -1;
    setAccessibleName(lines_.join('\n'));
    updateGeometry();
    update();
}

QRect WrappedLines::lineBounds(const QString& line, int width) const {
    return QFontMetrics(font_).boundingRect(QRect(0, 0, std::max(1, width), INT_MAX),
                                            Qt::TextWordWrap | Qt::AlignLeft, line);
}

int WrappedLines::heightForWidth(int width) const {
    if (width != measuredWidth_) {
        int height = 0;
        for (const auto& line : lines_)
            height += lineBounds(line, width).height();
        measuredHeight_ = height + lineSpacing * std::max<int>(0, int(lines_.size()) - 1);
        measuredWidth_ = width;
    }
    return measuredHeight_;
}

QSize WrappedLines::sizeHint() const {
    return {wrappedLinesHintWidth, heightForWidth(wrappedLinesHintWidth)};
}

QSize WrappedLines::minimumSizeHint() const {
    return {0, 0};
}

void WrappedLines::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(Theme::color(color_));
    int top = 0;
    for (const auto& line : lines_) {
        const QRect bounds = lineBounds(line, width()).translated(0, top);
        if (bounds.intersects(event->rect()))
            painter.drawText(QRect(0, top, width(), bounds.height()), Qt::TextWordWrap | Qt::AlignLeft, line);
        top += bounds.height() + lineSpacing;
    }
}

} // namespace lumo
