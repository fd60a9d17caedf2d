/*
 * Draws a table cell from the TableCell its model index holds, and works out how wide and high
 * that cell wants to be. paint draws the divider, takes the spacing off the rect with contentBox
 * and hands the rest to paintCell, which draws by the cell's kind. sizeHint goes the other way and
 * adds the same spacing to the content's width. Painting and measuring must keep to the same fonts
 * and fixed sizes (13 beside a pill's text, 12 for a symbol), so a change to one belongs in the
 * other too.
 */
#include "app/ui/table/TableCellDelegate.h"

#include "app/ui/components/FocusRing.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCell.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

void tableText(QPainter& painter, const QRect& box, const QString& text, const QFont& font, ColorToken color,
               Qt::Alignment alignment) {
    RowText::paint(painter, box, text, font, Theme::color(color), alignment | Qt::AlignVCenter);
}

// Shared by tablePill and contentWidth, so a pill is measured in the font it is painted in.
QFont tablePillFont(const TableCell& cell) {
    return cell.tabularDigits ? Theme::tabularFont(TextStyle::caption, QFont::Medium)
                              : Theme::font(TextStyle::caption, QFont::Medium);
}

void tablePill(QPainter& painter, const QRect& box, const TableCell& cell, Qt::Alignment alignment) {
    const QFont font = tablePillFont(cell);
    // Whole pixels rounded up: a text that fits must not be elided by a fraction of a pixel.
    const int textWidth =
        std::min(static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(cell.text))),
                 std::max(0, box.width() - 13));
    // The 13 is the 7-px dot and a gap of 6. QRect::right() is the last pixel inside, hence the +
    // 1: in a box from 0, 100 wide, a 40-px text puts the dot at 99 + 1 - 40 - 13 = 47 and the
    // text at 60 to 99. Centred pills start at the left as well.
    const int left = alignment & Qt::AlignRight ? box.right() + 1 - textWidth - 13 : box.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(cell.tone, ColorToken::faintText)));
    painter.drawEllipse(QRectF(left, box.center().y() - 3, 7, 7));
    tableText(painter, QRect(left + 13, box.top(), textWidth, box.height()), cell.text, font,
              toneTextColor(cell.tone, ColorToken::secondaryText), Qt::AlignLeft);
}

void tableBar(QPainter& painter, const QRect& box, const TableCell& cell) {
    if (!cell.percent) {
        tableText(painter, box, cell.text, Theme::font(TextStyle::caption), ColorToken::faintText,
                  Qt::AlignLeft);
        return;
    }
    // center().y() names a pixel row whose middle lies half a pixel lower, so starting 2.5 above
    // it centres a track of 6.
    const QRectF track(box.left(), box.center().y() - 2.5, box.width(), 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::border));
    painter.drawRoundedRect(track, 3, 3);
    // A percent outside 0 to 100 is drawn as the nearer end, so the fill never leaves its track:
    // 40 fills 80 of 200 px, 130 fills all 200.
    const double share = std::clamp(*cell.percent, 0, 100) / 100.0;
    painter.setBrush(Theme::color(cell.color));
    painter.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * share, track.height()), 3, 3);
}

} // namespace

TableCellDelegate::TableCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TableCellDelegate::paintCell(QPainter& painter, const QRect& box, const TableCell& cell,
                                  Qt::Alignment alignment) {
    switch (cell.kind) {
    case TableCell::Kind::text:
        tableText(painter, box, cell.text, textFont(cell), cell.color, alignment);
        break;
    case TableCell::Kind::pill:
        tablePill(painter, box, cell, alignment);
        break;
    case TableCell::Kind::countryTag:
        // Codes keep their digits of equal width, as every country tag does.
        tableText(painter, box, cell.text, Theme::tabularFont(TextStyle::caption, QFont::Medium), cell.color,
                  alignment);
        break;
    case TableCell::Kind::bar:
        tableBar(painter, box, cell);
        break;
    case TableCell::Kind::sparkline:
        cell.spark.paint(painter, QRectF(box.adjusted(0, 6, 0, -6)));
        break;
    case TableCell::Kind::symbol: {
        const int side = 12;
        // In a box from 0, 100 wide, the symbol starts at 88 when right-aligned, at 49 - 6 = 43
        // when centred, and otherwise at 0.
        const int left = alignment & Qt::AlignRight     ? box.right() + 1 - side
                         : alignment & Qt::AlignHCenter ? box.center().x() - side / 2
                                                        : box.left();
        Symbols::paint(painter, cell.text, QRectF(left, box.center().y() - side / 2.0, side, side),
                       Theme::color(cell.color));
        break;
    }
    }
}

void TableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The view paints its cells with one painter, so the pen, brush and render hint set here must
    // not reach the next cell.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (spacing_.dividers && index.row() > 0)
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), 1),
                          Theme::color(ColorToken::border));
    // An index that holds no TableCell gives a default one, which is an empty text cell.
    const auto cell = index.data(SortableTableModel::cellRole).value<TableCell>();
    // Only the horizontal flags pass, as tableText adds its own vertical centring. A model without
    // an alignment gives 0, which places pills and symbols at the left.
    const auto alignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    paintCell(*painter, contentBox(option.rect, index), cell, alignment);
    // Drawn last, over the content, and around the whole cell rather than the content box.
    if (option.state & QStyle::State_HasFocus)
        paintFocusRing(*painter, QRectF(option.rect).adjusted(2, 2, -2, -2));
    painter->restore();
}

QRect TableCellDelegate::contentBox(const QRect& cell, const QModelIndex& index) const {
    const int columns = index.model() ? index.model()->columnCount() : 1;
    // The divider's pixel comes off the top in row 0 too, where none is drawn, so content sits at
    // the same height in each row. With the default spacing a 100 by 32 cell leaves 84 by 31.
    return cell.adjusted(spacing_.leading(index.column()), spacing_.dividers ? 1 : 0,
                         -spacing_.trailing(index.column(), columns), 0);
}

QSize TableCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int columns = index.model() ? index.model()->columnCount() : 1;
    // Both parts come from virtual methods, so a subclass that overrides one changes the hint with
    // it. By default a 50-px text gives 50 + 8 + 8 = 66 by 32.
    return {contentWidthFor(index) + spacing_.leading(index.column()) +
                spacing_.trailing(index.column(), columns),
            rowHeightFor(index)};
}

int TableCellDelegate::contentWidthFor(const QModelIndex& index) const {
    return contentWidth(index.data(SortableTableModel::cellRole).value<TableCell>());
}

int TableCellDelegate::rowHeightFor(const QModelIndex&) const {
    return spacing_.rowHeight;
}

QFont TableCellDelegate::textFont(const TableCell& cell) {
    return cell.tabularDigits ? Theme::tabularFont(cell.style, cell.weight)
                              : Theme::font(cell.style, cell.weight);
}

int TableCellDelegate::contentWidth(const TableCell& cell) {
    switch (cell.kind) {
    case TableCell::Kind::text:
        return QFontMetrics(textFont(cell)).horizontalAdvance(cell.text);
    case TableCell::Kind::pill:
        return QFontMetrics(tablePillFont(cell)).horizontalAdvance(cell.text) + 13;
    case TableCell::Kind::countryTag:
        return QFontMetrics(Theme::tabularFont(TextStyle::caption, QFont::Medium))
            .horizontalAdvance(cell.text);
    case TableCell::Kind::sparkline:
        // An ideal width only: paintCell stretches the trend over whatever box it gets.
        return 70;
    case TableCell::Kind::symbol:
        return 12;
    case TableCell::Kind::bar:
        // A bar takes the width it is given; without a value it shows its text.
        return cell.percent ? 0 : QFontMetrics(Theme::font(TextStyle::caption)).horizontalAdvance(cell.text);
    }
    return 0;
}

} // namespace lumo
