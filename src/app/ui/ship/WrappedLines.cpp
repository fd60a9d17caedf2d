/*
 * Measures and paints word-wrapped lines, with layout and painting sharing one set of measured
 * heights. Layout comes in through heightForWidth and sizeHint, painting through paintEvent, and
 * all of them end in lineHeights, which keeps its results per width in measured_. New lines empty
 * that store before a new layout is asked for.
 */
#include "app/ui/ship/WrappedLines.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace lumo {

namespace {

constexpr int wrappedLinesHintWidth = 400;
// A window being resized asks at ever new widths; older ones are dropped past this many.
constexpr size_t wrappedLinesKeptWidths = 6;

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
    // Heights are looked up by width alone, so those of the old lines would be taken for the new
    // ones if they stayed.
    measured_.clear();
    setAccessibleName(lines_.join('\n'));
    updateGeometry();
    update();
}

const std::vector<int>& WrappedLines::lineHeights(int width) const {
    width = std::max(1, width);
    if (const auto known = measured_.find(width); known != measured_.end()) return known->second;
    // This empties the whole store, which ends the life of any reference returned earlier; callers
    // finish with one result before asking for another width.
    if (measured_.size() >= wrappedLinesKeptWidths) measured_.clear();
    std::vector<int> heights;
    heights.reserve(static_cast<size_t>(lines_.size()));
    const QFontMetrics metrics(font_);
    for (const auto& line : lines_)
        heights.push_back(
            metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap | Qt::AlignLeft, line)
                .height());
    return measured_.emplace(width, std::move(heights)).first->second;
}

int WrappedLines::heightForWidth(int width) const {
    int height = 0;
    for (const int line : lineHeights(width))
        height += line;
    // Spacing stands only between lines: heights 16, 32 and 16 give 64 + 6 * 2 = 76, and an empty
    // list gives 0 rather than -6.
    return height + lineSpacing * std::max<int>(0, int(lines_.size()) - 1);
}

QSize WrappedLines::sizeHint() const {
    // Laid out, its own width: measuring at another one would wrap every line once more.
    return {wrappedLinesHintWidth, heightForWidth(width() > 1 ? width() : wrappedLinesHintWidth)};
}

QSize WrappedLines::minimumSizeHint() const {
    return {0, 0};
}

void WrappedLines::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(font_);
    painter.setPen(Theme::color(color_));
    const std::vector<int>& heights = lineHeights(width());
    int top = 0;
    for (qsizetype index = 0; index < lines_.size(); ++index) {
        // The text is drawn with the font, width and flags it was measured with, so it wraps into
        // this height. Lines outside the area to repaint are not drawn but still move top on.
        const QRect bounds(0, top, width(), heights[static_cast<size_t>(index)]);
        if (bounds.intersects(event->rect()))
            painter.drawText(bounds, Qt::TextWordWrap | Qt::AlignLeft, lines_[index]);
        top += bounds.height() + lineSpacing;
    }
}

} // namespace lumo
