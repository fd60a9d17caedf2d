/*
 * Draws a QLabel in a palette colour taken from a theme token and adds three ways of fitting text:
 * cut to one line, limited to a number of lines, or wrapped when its place is too narrow. The
 * setters store the mode and switch word wrap, then tell the layout that the geometry changed. The
 * size functions answer that layout, with limitedHeight() as the ceiling under a line limit and
 * wrappedHeight() as the cached measurement. paintEvent() tries the line limit first, leaves text
 * that fits to QLabel, and otherwise draws the elided line itself.
 */
#include "app/ui/components/ThemedLabel.h"

#include "app/ui/components/TextCut.h"

#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace lumo {

ThemedLabel::ThemedLabel(const QString& text, ColorToken color, QWidget* parent)
    : QLabel(parent), color_(color) {
    // Labels show stored and agent-written text, which must never be read as markup.
    setTextFormat(Qt::PlainText);
    // Inside a button a widget draws with the button-text role by default; a label keeps its own colour.
    setForegroundRole(QPalette::WindowText);
    setText(text);
    applyColor();
    // With the label as receiver, the connection ends when the label is destroyed.
    connect(&Appearance::shared(), &Appearance::changed, this, &ThemedLabel::applyColor);
}

ThemedLabel::ThemedLabel(const QString& text, ColorToken color, const QFont& font, QWidget* parent)
    : ThemedLabel(text, color, parent) {
    setFont(font);
}

void ThemedLabel::setColorToken(ColorToken color) {
    if (color == color_) return;
    color_ = color;
    applyColor();
}

void ThemedLabel::applyColor() {
    // Starts from the label's current palette, so the roles not set here keep their colours.
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, Theme::color(color_));
    colors.setColor(QPalette::Text, Theme::color(color_));
    setPalette(colors);
}

void ThemedLabel::setElided(bool elided, Qt::TextElideMode mode) {
    elided_ = elided;
    elideMode_ = mode;
    // Wrapping goes off whatever `elided` is; the width comparisons in shownText() and
    // paintEvent() measure the text as one line.
    setWordWrap(false);
    updateGeometry();
}

void ThemedLabel::setLineLimit(int lines) {
    lineLimit_ = lines;
    setWordWrap(true);
    updateGeometry();
    update();
}

void ThemedLabel::setWrapsOnlyWhenNarrow() {
    wrapsOnlyWhenNarrow_ = true;
    setWordWrap(true);
    updateGeometry();
}

// The line spacing is rounded up before it is multiplied, so fractions can't clip the last line: 3
// lines of 16.2 give 3 * 17 = 51, plus the margins.
int ThemedLabel::limitedHeight() const {
    const QMargins margins = contentsMargins();
    return lineLimit_ * static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing())) + margins.top() +
           margins.bottom() + 2 * margin();
}

// A layout offers its whole width, but a label held narrower by its maximum width wraps there.
int ThemedLabel::heightForWidth(int width) const {
    const int height = wrappedHeight(std::min(width, maximumWidth()));
    return lineLimit_ > 0 ? std::min(height, limitedHeight()) : height;
}

QSize ThemedLabel::sizeHint() const {
    if (wrapsOnlyWhenNarrow_) {
        // QLabel's own hint for wrapped text is a narrower, squarer box that wraps even with room.
        const QMargins margins = contentsMargins();
        // Rounding up and the extra pixel keep a fraction of a pixel from forcing a wrap. An
        // indent below zero means QLabel picks its own, so it counts as 0 here.
        const int oneLine = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) +
                            margins.left() + margins.right() + 2 * margin() + std::max(indent(), 0) + 1;
        const int width = std::min(oneLine, maximumWidth());
        return {width, heightForWidth(width)};
    }
    QSize size = QLabel::sizeHint();
    // QLabel measures a wrapped text at a width of its own choosing, which may be wider.
    if (wordWrap() && size.width() > maximumWidth()) size = {maximumWidth(), wrappedHeight(maximumWidth())};
    if (lineLimit_ > 0) size.setHeight(std::min(size.height(), limitedHeight()));
    return size;
}

QSize ThemedLabel::minimumSizeHint() const {
    if (lineLimit_ > 0) {
        QSize size = QLabel::minimumSizeHint();
        size.setHeight(std::min(size.height(), limitedHeight()));
        return size;
    }
    if (!elided_) return QLabel::minimumSizeHint();
    // An elided label may shrink to little more than the ellipsis; with QLabel's own minimum the
    // layout could not make it narrower than its text.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, QLabel::minimumSizeHint().height()};
}

int ThemedLabel::wrappedHeight(int width) const {
    // Width 0 marks an empty slot in `heights_`, so such widths must bypass the cache.
    if (width <= 0) return QLabel::heightForWidth(width);
    // Everything the cached heights depend on belongs in this snapshot; a property left out would
    // let an old height be returned after it changed.
    Measured now{text(),   font(),       contentsMargins(), margin(),
                 indent(), frameWidth(), minimumWidth(),    wordWrap()};
    if (!(now == measured_)) {
        measured_ = std::move(now);
        heights_.fill({0, 0});
    }
    for (const auto& [known, height] : heights_)
        if (known == width) return height;
    const int height = QLabel::heightForWidth(width);
    // The slots are filled in a ring: after widths 100, 200, 300 and 400 in a fresh cache, 500
    // takes the place of 100.
    heights_[nextHeight_] = {width, height};
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
    return height;
}

bool ThemedLabel::paintLimitedLines() {
    const QRect box = contentsRect();
    const TextCut cut = TextCut::of(text(), font(), box.width(), lineLimit_);
    // Returns before a painter exists, because paintEvent() then hands the widget to QLabel, which
    // opens its own.
    if (!cut.isCut()) return false;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QStringList lines = cut.lines();
    // Placed as QLabel places the text it paints itself: by the label's alignment, on both axes.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    // QRect::bottom() and right() are the last pixel inside, hence the + 1 below. In a box 60 high
    // from 0, two lines of 16 start at 28 when aligned to the bottom and at 14 when centred.
    const int linesHeight = static_cast<int>(lines.size()) * metrics.lineSpacing();
    int top = align & Qt::AlignBottom    ? box.bottom() + 1 - linesHeight
              : align & Qt::AlignVCenter ? box.top() + (box.height() - linesHeight) / 2
                                         : box.top();
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line);
        const int left = align & Qt::AlignRight     ? box.right() + 1 - width
                         : align & Qt::AlignHCenter ? box.left() + (box.width() - width) / 2
                                                    : box.left();
        // drawText() at a point takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPoint(left, top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
    return true;
}

QString ThemedLabel::shownText() const {
    if (!elided_ || fontMetrics().horizontalAdvance(text()) <= contentsRect().width()) return text();
    return fontMetrics().elidedText(text(), elideMode_, contentsRect().width());
}

void ThemedLabel::paintEvent(QPaintEvent* event) {
    if (lineLimit_ > 0 && paintLimitedLines()) return;
    // Has to stay the same test as in shownText(), so that what is reported matches what is drawn.
    if (!elided_ || fontMetrics().horizontalAdvance(text()) <= contentsRect().width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, shownText());
}

} // namespace lumo
