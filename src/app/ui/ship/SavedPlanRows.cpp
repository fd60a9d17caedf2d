/*
 * Paints all saved price plans as a column of cards in one widget. setPlans turns the plans into
 * rows of text and, if they differ from the last ones, asks for a new layout and repaint. Heights
 * come from the text helpers at the top, which cardHeight and paintRow both use, so a card is
 * measured by the same rules as it is painted. The total height is cached for one width, while
 * single cards are measured again whenever they are painted or described.
 */
#include "app/ui/ship/SavedPlanRows.h"

#include "app/model/Tone.h"
#include "app/model/ship/UploadPreview.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"
#include "pricing/SavedPricePlan.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace lumo {

namespace {

constexpr int savedPlanGap = 6;
constexpr int savedPlanPadding = Card::padding;
// The ship screen's room between cards.
constexpr int savedPlanCardGap = 16;
constexpr int savedPlanDot = 7;
constexpr int savedPlanHintWidth = 400;

QFont savedPlanTitleFont() {
    return Theme::font(TextStyle::headline, QFont::DemiBold);
}

QFont savedPlanPillFont() {
    return Theme::font(TextStyle::caption, QFont::Medium);
}

QFont savedPlanTextFont() {
    return Theme::font(TextStyle::callout);
}

// The rectangle is practically endless in height, so the text's wrapping alone decides the result.
// A width of zero or less counts as 1.
int savedPlanWrappedHeight(const QFont& font, const QString& text, int width) {
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, std::max(1, width), INT_MAX), Qt::TextWordWrap | Qt::AlignLeft, text)
        .height();
}

int savedPlanTextHeight(const QString& text, int width) {
    return savedPlanWrappedHeight(savedPlanTextFont(), text, width);
}

// The pill's room at the end of the title line: its dot, the gap and its text.
int savedPlanPillWidth(const QString& pill) {
    // A pill text 60 wide needs 60 + 6 + 7 = 73.
    return QFontMetrics(savedPlanPillFont()).horizontalAdvance(pill) + savedPlanGap + savedPlanDot;
}

// The title wraps in what the pill leaves it.
int savedPlanTitleWidth(const QString& pill, int innerWidth) {
    // Leaves a gap before the pill: an inner width of 300 with a pill of 73 gives the title 300 -
    // 73 - 6 = 221.
    return std::max(1, innerWidth - savedPlanPillWidth(pill) - savedPlanGap);
}

int savedPlanTitleHeight(const QString& title, const QString& pill, int innerWidth) {
    // At least one line of the title font, so an empty title still keeps the line's height.
    return std::max(
        QFontMetrics(savedPlanTitleFont()).height(),
        savedPlanWrappedHeight(savedPlanTitleFont(), title, savedPlanTitleWidth(pill, innerWidth)));
}

} // namespace

SavedPlanRows::SavedPlanRows(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(tr("Saved price plans"));
    // Colours are looked up while painting, so a repaint is all that a change of appearance needs
    // here.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// The cards follow the map's order, by its key and not by the product shown.
void SavedPlanRows::setPlans(const std::map<std::string, SavedPricePlan>& plans) {
    std::vector<Row> rows;
    rows.reserve(plans.size());
    for (const auto& [purchaseID, plan] : plans)
        rows.push_back({tr("Prices: %1").arg(QString::fromStdString(plan.productID)),
                        QString::fromStdString(UploadPreview::planPill(plan.chosen.size())),
                        QString::fromStdString(UploadPreview::planText(plan.subscription))});
    // Setting the same plans again costs no layout or repaint and tells screen readers nothing
    // new.
    if (rows == rows_) return;
    rows_ = std::move(rows);
    // The cached height belongs to the old rows; -1 matches no real width, so heightForWidth adds
    // it up anew.
    measuredWidth_ = -1;
    updateGeometry();
    update();
    itemsChanged(*this);
}

// Adds up the cards before the row, each with the gap after it: after cards of 80 and 100, row 2
// starts at 80 + 16 + 100 + 16 = 212. Must agree with the stepping in paintEvent, or screen
// readers get the wrong places.
int SavedPlanRows::rowTop(int row) const {
    int top = 0;
    for (int index = 0; index < row; ++index)
        top += cardHeight(rows_[static_cast<size_t>(index)], width()) + savedPlanCardGap;
    return top;
}

PaintedItems::Item SavedPlanRows::paintedItem(int index) const {
    const Row& row = rows_.at(static_cast<size_t>(index));
    Item item;
    item.name = row.title + ", " + row.pill;
    item.description = row.text;
    item.rect = QRect(0, rowTop(index), width(), cardHeight(row, width()));
    item.role = QAccessible::ListItem;
    return item;
}

// Padding above and below, the title line, a gap and the text, both wrapped to the width inside
// the padding. A change to what paintRow draws has to be made here too.
int SavedPlanRows::cardHeight(const Row& row, int width) const {
    const int inner = width - 2 * savedPlanPadding;
    return 2 * savedPlanPadding + savedPlanTitleHeight(row.title, row.pill, inner) + savedPlanGap +
           savedPlanTextHeight(row.text, inner);
}

int SavedPlanRows::heightForWidth(int width) const {
    if (width != measuredWidth_) {
        int height = 0;
        for (const auto& row : rows_)
            height += cardHeight(row, width);
        // Gaps stand between cards, not after the last: three cards have two. With no rows the max
        // keeps the count at 0 instead of -1.
        measuredHeight_ = height + savedPlanCardGap * std::max(0, rowCount() - 1);
        measuredWidth_ = width;
    }
    return measuredHeight_;
}

// Uses a fixed width, whatever the widget's present one; the layout asks heightForWidth for the
// real height.
QSize SavedPlanRows::sizeHint() const {
    return {savedPlanHintWidth, heightForWidth(savedPlanHintWidth)};
}

// Lets a layout make the widget narrower than the hint, and the texts then wrap more.
QSize SavedPlanRows::minimumSizeHint() const {
    return {0, 0};
}

void SavedPlanRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int top = 0;
    for (const Row& row : rows_) {
        const QRect card(0, top, width(), cardHeight(row, width()));
        if (card.intersects(event->rect())) {
            CardSurface::paint(painter, card);
            paintRow(painter, row,
                     card.adjusted(savedPlanPadding, savedPlanPadding, -savedPlanPadding, -savedPlanPadding));
        }
        // QRect's bottom() is the last row of pixels inside, hence the 1: a card from 0 with a
        // height of 80 has bottom 79, and the next starts at 96. Cards that weren't painted still
        // move the position on.
        top = card.bottom() + 1 + savedPlanCardGap;
    }
}

void SavedPlanRows::paintRow(QPainter& painter, const Row& row, const QRect& inner) const {
    const QFontMetrics pillMetrics(savedPlanPillFont());
    // The title wraps in its room; the pill stands centred on it at the line's end.
    const int titleHeight = savedPlanTitleHeight(row.title, row.pill, inner.width());
    const int top = inner.top();
    // One past the last pixel, as for bottom() above, so widths can be subtracted from it
    // directly.
    const int right = inner.right() + 1;
    const int pillTextWidth = pillMetrics.horizontalAdvance(row.pill);
    const int pillLeft = right - savedPlanPillWidth(row.pill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(Tone::good, ColorToken::faintText)));
    // Centred on the whole title, even a wrapped one: with a title 20 high the dot starts 6.5
    // down.
    painter.drawEllipse(
        QRectF(pillLeft, top + (titleHeight - savedPlanDot) / 2.0, savedPlanDot, savedPlanDot));
    painter.setFont(savedPlanPillFont());
    painter.setPen(Theme::color(toneColor(Tone::good, ColorToken::secondaryText)));
    painter.drawText(QRect(right - pillTextWidth, top, pillTextWidth, titleHeight),
                     Qt::AlignRight | Qt::AlignVCenter, row.pill);
    painter.setFont(savedPlanTitleFont());
    painter.setPen(Theme::color(ColorToken::text));
    painter.drawText(QRect(inner.left(), top, savedPlanTitleWidth(row.pill, inner.width()), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, row.title);
    // Repeats the sum in cardHeight, so the text ends where the bottom padding begins.
    const int textTop = top + titleHeight + savedPlanGap;
    painter.setFont(savedPlanTextFont());
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(
        QRect(inner.left(), textTop, inner.width(), savedPlanTextHeight(row.text, inner.width())),
        Qt::TextWordWrap | Qt::AlignLeft, row.text);
}

} // namespace lumo
