/*
 * Paints a stack of countries, one line each, from the rows handed to showRows, and answers for
 * their tooltips, size and accessible items. The row, meter and change rectangles build on one
 * another from the right edge inwards, and painting and hit testing share them, so a tooltip
 * appears where its part is drawn. Heights come from the font metrics and the number of rows, not
 * from the width. No layout is stored: a paint or a tooltip works it out again from the rows.
 */
#include "app/ui/languages/SummaryCountryRows.h"

#include "app/model/Tone.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace lumo {

namespace {

constexpr int summaryRowSpacing = 10;
constexpr int summaryPartSpacing = 6;
// The least width of a change. Longer text widens its rectangle in changeRect and takes the room
// from the name.
constexpr int summaryChangeWidth = 28;
constexpr int summaryDotSize = 7;
constexpr int summaryScoreWidth = 24;

QFont summaryCodeFont() {
    return Theme::tabularFont(TextStyle::caption, QFont::Medium);
}
QFont summaryNameFont() {
    return Theme::font(TextStyle::callout);
}
QFont summaryChangeFont() {
    return Theme::tabularFont(TextStyle::caption2, QFont::DemiBold);
}
QFont summaryScoreFont() {
    return Theme::tabularFont(TextStyle::callout, QFont::DemiBold);
}
QFont summaryNoWordsFont() {
    return Theme::font(TextStyle::caption);
}

QString summaryNoWordsText() {
    return QObject::tr("— no words yet");
}

} // namespace

// The vertical policy is Fixed, so a layout keeps to the height from sizeHint. Colours are looked
// up while painting, so a new appearance needs only a repaint.
SummaryCountryRows::SummaryCountryRows(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void SummaryCountryRows::showRows(std::vector<BoardSummaryTexts::CountryRow> rows) {
    // Equal rows stop here, before any repaint, new layout or notice to a screen reader.
    if (rows == rows_) return;
    rows_ = std::move(rows);
    setAccessibleName(tr("Listing score per country, weakest first"));
    // The new rows are in place by now, so whoever asks for items in response gets them. The
    // geometry follows because the number of rows sets the height.
    PaintedItems::itemsChanged(*this);
    updateGeometry();
    update();
}

PaintedItems::Item SummaryCountryRows::paintedItem(int index) const {
    Item item;
    // at() throws for an index outside the rows, a negative one included, since the cast makes it
    // huge.
    item.name =
        QString::fromStdString(BoardSummaryTexts::spokenRow(rows_.at(static_cast<std::size_t>(index))));
    item.rect = rowRect(static_cast<std::size_t>(index));
    item.role = QAccessible::ListItem;
    return item;
}

// Only the name and score fonts are measured; the other texts are centred in the height these two
// give.
int SummaryCountryRows::rowHeight() const {
    return std::max(QFontMetrics(summaryNameFont()).height(), QFontMetrics(summaryScoreFont()).height());
}

int SummaryCountryRows::rowsHeight() const {
    if (rows_.empty()) return 0;
    const int count = static_cast<int>(rows_.size());
    // The spacing stands between rows only: three rows of 16 take 3 * 16 + 2 * 10 = 68. Without
    // the check for no rows, the sum would be -10.
    return count * rowHeight() + (count - 1) * summaryRowSpacing;
}

int SummaryCountryRows::heightForWidth(int) const {
    return rowsHeight();
}

QSize SummaryCountryRows::sizeHint() const {
    return {200, rowsHeight()};
}

QSize SummaryCountryRows::minimumSizeHint() const {
    return {120, rowsHeight()};
}

QRect SummaryCountryRows::rowRect(std::size_t row) const {
    if (row >= rows_.size()) return {};
    const int height = rowHeight();
    // With rows 16 high, row 2 starts at 2 * (16 + 10) = 52.
    return {0, static_cast<int>(row) * (height + summaryRowSpacing), width(), height};
}

QRect SummaryCountryRows::meterRect(std::size_t row) const {
    if (row >= rows_.size() || !rows_[row].score) return {};
    const QRect line = rowRect(row);
    const int meterWidth = summaryDotSize + summaryPartSpacing + summaryScoreWidth;
    // QRect::right() is the last pixel inside, so the edge is one further. The meter is 7 + 6 + 24
    // = 37 wide: in a widget 200 wide it starts at 163.
    return {line.right() + 1 - meterWidth, line.top(), meterWidth, line.height()};
}

QRect SummaryCountryRows::changeRect(std::size_t row) const {
    if (row >= rows_.size() || !rows_[row].change) return {};
    const QRect meter = meterRect(row);
    const int textWidth =
        QFontMetrics(summaryChangeFont()).horizontalAdvance(QString::fromStdString(rows_[row].change->text));
    const int changeWidth = std::max(summaryChangeWidth, textWidth);
    // Measured leftwards from the meter: with the meter at 163 and a text 20 wide, the change
    // takes the minimum of 28 and starts at 163 - 6 - 28 = 129.
    return {meter.left() - summaryPartSpacing - changeWidth, meter.top(), changeWidth, meter.height()};
}

// An empty rectangle contains no point, so a hit means the row has that change or score and the
// optional can be read.
QString SummaryCountryRows::toolTipAt(const QPoint& point) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (changeRect(row).contains(point))
            return plainText(QString::fromStdString(rows_[row].change->tooltip));
        if (meterRect(row).contains(point))
            return plainText(QString::fromStdString(ComponentTexts::scoreTooltip(*rows_[row].score)));
    }
    return {};
}

bool SummaryCountryRows::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = toolTipAt(help->pos());
    // Moving from a change or score to a bare spot must take the old tip down. The event counts as
    // handled either way.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void SummaryCountryRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics codeMetrics(summaryCodeFont());
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const QRect line = rowRect(index);
        // Rows outside the area to repaint are skipped; the rest set their own fonts and pens, so
        // nothing carries over from a skipped one.
        if (!event->rect().intersects(line)) continue;
        const auto& row = rows_[index];
        const QString code = QString::fromStdString(row.code).toUpper();
        painter.setFont(summaryCodeFont());
        painter.setPen(Theme::color(ColorToken::secondaryText));
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, code);
        // The name starts after this row's own code, so its left edge shifts with the code's
        // width.
        const int nameLeft = codeMetrics.horizontalAdvance(code) + summaryPartSpacing;

        // The left edge of what is already taken on the right, first the widget's own edge. Each
        // part drawn below moves it left, and the name gets what remains.
        int trailing = line.right() + 1;
        if (row.score) {
            const QRect meter = meterRect(index);
            // center() names a pixel, whose middle lies half a pixel further down, hence the 0.5:
            // in a row 17 high at the top, the centre is 8 and the dot spans 5 to 12.
            const QRectF dot(meter.left(), meter.center().y() - summaryDotSize / 2.0 + 0.5, summaryDotSize,
                             summaryDotSize);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::color(toneColor(scoreTone(*row.score), ColorToken::faintText)));
            painter.drawEllipse(dot);
            painter.setFont(summaryScoreFont());
            // The dot was drawn without a pen, so the number needs one set again.
            painter.setPen(Theme::color(ColorToken::text));
            painter.drawText(meter.adjusted(summaryDotSize + summaryPartSpacing, 0, 0, 0),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(*row.score));
            trailing = meter.left();
            // A change is drawn only beside a score, because its place is measured from the meter.
            if (row.change) {
                const QRect change = changeRect(index);
                painter.setFont(summaryChangeFont());
                painter.setPen(Theme::color(row.change->color));
                painter.drawText(change, Qt::AlignRight | Qt::AlignVCenter,
                                 QString::fromStdString(row.change->text));
                trailing = change.left();
            }
        } else {
            const QString noWords = summaryNoWordsText();
            painter.setFont(summaryNoWordsFont());
            painter.setPen(Theme::color(ColorToken::faintText));
            const int noWordsWidth = QFontMetrics(summaryNoWordsFont()).horizontalAdvance(noWords);
            painter.drawText(QRect(trailing - noWordsWidth, line.top(), noWordsWidth, line.height()),
                             Qt::AlignRight | Qt::AlignVCenter, noWords);
            trailing -= noWordsWidth;
        }
        // In a narrow widget the code and the trailing parts can leave less than nothing, so the
        // width stops at 0. With the change at 129 and the name starting at 24, it is 129 - 6 - 24
        // = 99.
        const int nameWidth = std::max(0, trailing - summaryPartSpacing - nameLeft);
        painter.setFont(summaryNameFont());
        painter.setPen(Theme::color(ColorToken::text));
        painter.drawText(QRect(nameLeft, line.top(), nameWidth, line.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         RowText::cut(QString::fromStdString(row.name), summaryNameFont(), nameWidth));
    }
}

} // namespace lumo
