/*
 * Draws the price table's cells and reports clicks on the choice boxes. For each cell, paint lets
 * the base class draw first, then picks one painter by column, and the painters take what they
 * show from the PriceTableRow that rowAt looks up through the proxy. The set of chosen countries
 * is read through a pointer and is never changed here: toggle only emits the state the country
 * should get, and the box changes once the set's owner has acted on that. Indexes passed in must
 * therefore belong to the proxy, not to the source model.
 */
#include "app/ui/pricing/PriceTableDelegate.h"

#include "app/model/pricing/PriceRows.h"
#include "app/ui/components/FocusRing.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Outline.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/pricing/PriceChangeBar.h"
#include "app/ui/pricing/PriceTableModel.h"
#include "app/ui/table/RowText.h"
#include "app/ui/table/TableCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <cmath>

namespace lumo {

namespace {

constexpr int priceBoxSide = 14;
constexpr int priceLevelBarWidth = 70;
constexpr int priceChangeBarWidth = 90;

// The choice box at the start of its cell's content.
QRect priceBoxRect(const QRect& content) {
    // Centred on the content's height by whole pixels: content with top 0 and height 40 has its
    // centre at 19, so the box starts at 12 and ends at 25.
    return {content.left(), content.center().y() - priceBoxSide / 2, priceBoxSide, priceBoxSide};
}

// Returns the width it used, at most the box's, so that paintCountry can place the next piece
// right after the text. A text wider than the box is cut to fit.
int paintPriceText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   ColorToken color) {
    // Whole pixels rounded up, so a text that fits is never elided by a fraction.
    const QFontMetricsF metrics(font);
    const int width = std::min(static_cast<int>(std::ceil(metrics.horizontalAdvance(text))), box.width());
    painter.setFont(font);
    painter.setPen(Theme::color(color));
    painter.drawText(QRect(box.left(), box.top(), width, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     RowText::cut(text, font, width));
    return width;
}

} // namespace

PriceTableDelegate::PriceTableDelegate(const PriceTableModel& rows, const QSortFilterProxyModel& proxy,
                                       QObject* parent)
    : TableCellDelegate(parent), rows_(rows), proxy_(proxy) {}

const PriceTableRow& PriceTableDelegate::rowAt(const QModelIndex& index) const {
    // The view's row numbers follow the current sort and filter, so they are mapped back before
    // they count in the model's rows. An invalid index maps to row -1, which the cast turns into a
    // huge number, and at() then throws instead of reading past the end.
    return rows_.rows().at(static_cast<size_t>(proxy_.mapToSource(index).row()));
}

void PriceTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // Comes first because it would otherwise cover what the painters below add.
    TableCellDelegate::paint(painter, option, index);
    const PriceTableRow& row = rowAt(index);
    const QRect box = contentBox(option.rect, index);
    // The painters change the pen, font, brush and opacity and don't put them back. They rely on
    // this save and the restore at the end, or the next cell would inherit a faded painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (index.column()) {
    case PriceTableModel::chosenColumn:
        paintBox(*painter, box, row);
        if (option.state & QStyle::State_HasFocus)
            paintFocusRing(*painter, QRectF(priceBoxRect(box)).adjusted(-2, -2, 2, 2), 5);
        break;
    case PriceTableModel::countryColumn:
        paintCountry(*painter, box, row);
        break;
    case PriceTableModel::levelColumn:
        paintLevel(*painter, box, row);
        break;
    case PriceTableModel::changeColumn:
        paintChange(*painter, box, row);
        break;
    case PriceTableModel::nowColumn:
        paintPriceText(*painter, box, row.now, Theme::tabularFont(TextStyle::callout), ColorToken::text);
        break;
    case PriceTableModel::suggestedColumn:
        paintPriceText(*painter, box, row.suggested, Theme::tabularFont(TextStyle::callout, QFont::DemiBold),
                       ColorToken::text);
        break;
    default:
        break;
    }
    painter->restore();
}

void PriceTableDelegate::paintBox(QPainter& painter, const QRect& content, const PriceTableRow& row) const {
    const QRectF box = QRectF(priceBoxRect(content)).adjusted(0.5, 0.5, -0.5, -0.5);
    // Without a set, before setChosen has been called, the box counts as not chosen.
    const bool on = chosen_ && chosen_->contains(row.suggestion.territory);
    // A row whose price stays gets a faded box, matching toggle, which ignores it.
    painter.setOpacity(row.changeRow ? 1.0 : 0.4);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorToken::accent));
        painter.drawRoundedRect(box, 3.5, 3.5);
        Symbols::paint(painter, "checkmark", box.adjusted(2.5, 2.5, -2.5, -2.5), Qt::white);
    } else {
        paintOutline(painter, QRectF(priceBoxRect(content)), 4,
                     {.fill = Theme::color(ColorToken::surface), .edge = Theme::color(ColorToken::faintText)});
    }
}

// Lays out tag, name and pill from left to right, but reserves the pill's width before drawing the
// name, so a long name is cut rather than pushing the pill out. In a box from 0 to 199 with a 20
// wide tag, the rest starts at 26; a 75 wide pill leaves the name 26 to 118. A name filling those
// 93 pixels puts the pill at 125, ending exactly at 199.
void PriceTableDelegate::paintCountry(QPainter& painter, const QRect& box, const PriceTableRow& row) {
    QRect rest = box;
    if (!row.tag.isEmpty()) {
        const int used =
            paintPriceText(painter, rest, row.tag, CountryTag::font(), ColorToken::secondaryText);
        rest.setLeft(rest.left() + used + 6);
    }
    const QString pill = row.setByYou ? QObject::tr("set by you") : QString();
    const int pillWidth =
        pill.isEmpty()
            ? 0
            : static_cast<int>(std::ceil(
                  QFontMetricsF(Theme::font(TextStyle::caption, QFont::Medium)).horizontalAdvance(pill))) +
                  15;
    QRect name = rest;
    if (pillWidth > 0) name.setRight(name.right() - pillWidth - 6);
    const int used = paintPriceText(painter, name, QString::fromStdString(row.name),
                                    Theme::font(TextStyle::callout), ColorToken::text);
    if (pillWidth > 0)
        paintCell(painter, QRect(name.left() + used + 6, rest.top(), pillWidth, rest.height()),
                  TableCell::pill(pill, Tone::none), Qt::AlignLeft);
}

void PriceTableDelegate::paintLevel(QPainter& painter, const QRect& box, const PriceTableRow& row) {
    const QRect bar(box.left(), box.top(), std::min(priceLevelBarWidth, box.width()), box.height());
    paintCell(painter, bar, TableCell::bar(row.levelPercent, ColorToken::accent, QStringLiteral("—")),
              Qt::AlignLeft);
    // The text takes what the bar leaves, after a gap of 6. In a box from 0 to 129 the bar ends at
    // 69 and the text runs from 76 to 129.
    paintPriceText(painter, QRect(bar.right() + 7, box.top(), box.right() - bar.right() - 6, box.height()),
                   row.level, Theme::tabularFont(TextStyle::caption), ColorToken::secondaryText);
}

void PriceTableDelegate::paintChange(QPainter& painter, const QRect& box, const PriceTableRow& row) const {
    const QRectF area(box.left(), box.center().y() - 6, std::min(priceChangeBarWidth, box.width()), 12);
    PriceChangeBar::paintArea(painter, area, row.change, biggest_);
    // QRectF's right edge is left plus width, without the minus one of QRect: a bar of 90 from 0
    // ends at 90, so the text starts at 98.
    const int textLeft = static_cast<int>(area.right()) + 8;
    paintPriceText(painter, QRect(textLeft, box.top(), std::max(0, box.right() - textLeft), box.height()),
                   QString::fromStdString(PriceRows::changeText(row.change)),
                   Theme::tabularFont(TextStyle::callout),
                   PriceRows::isQuietChange(row.change) ? ColorToken::secondaryText : ColorToken::text);
}

bool PriceTableDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (index.column() != PriceTableModel::chosenColumn || event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* click = static_cast<QMouseEvent*>(event);
    // The whole cell takes the click, not just the small box. A release outside the cell leaves
    // the choice alone.
    if (click->button() != Qt::LeftButton || !option.rect.contains(click->position().toPoint())) return false;
    toggle(index);
    return true;
}

void PriceTableDelegate::toggle(const QModelIndex& index) {
    const PriceTableRow& row = rowAt(index);
    if (!row.changeRow) return;
    // Sends the opposite of the present state: a chosen country goes out with false, any other
    // with true.
    Q_EMIT toggled(row.suggestion.territory, !(chosen_ && chosen_->contains(row.suggestion.territory)));
}

} // namespace lumo
