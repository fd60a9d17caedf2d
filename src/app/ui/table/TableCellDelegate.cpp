#include "app/ui/table/TableCellDelegate.h"

#include "app/ui/components/RowHover.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableCell.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumo {

namespace {

void tableText(QPainter& painter, const QRect& box, const QString& text, const QFont& font, ColorToken color,
               Qt::Alignment alignment) {
    painter.setFont(font);
    painter.setPen(Theme::color(color));
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width());
    painter.drawText(box, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

void tablePill(QPainter& painter, const QRect& box, const TableCell& cell, Qt::Alignment alignment) {
    const QFont font = Theme::font(TextStyle::caption, QFont::Medium);
    // Whole pixels rounded up: a text that fits must not be elided by a fraction of a pixel.
    const int textWidth =
        std::min(static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(cell.text))),
                 std::max(0, box.width() - 13));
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
    const QRectF track(box.left(), box.center().y() - 2.5, box.width(), 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::border));
    painter.drawRoundedRect(track, 3, 3);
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
        tableText(painter, box, cell.text,
                  Theme::font(TextStyle::callout, cell.strong ? QFont::DemiBold : QFont::Normal), cell.color,
                  alignment);
        break;
    case TableCell::Kind::pill:
        tablePill(painter, box, cell, alignment);
        break;
    case TableCell::Kind::countryTag:
        tableText(painter, box, cell.text, Theme::font(TextStyle::caption, QFont::Medium), cell.color,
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
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (const double hovered = hover_ ? hover_->strength(index.row()) : 0; hovered > 0) {
        QColor fill = Theme::color(ColorToken::accentFill);
        fill.setAlphaF(static_cast<float>(hovered));
        painter->fillRect(option.rect, fill);
    }
    if (index.row() > 0)
        painter->fillRect(QRect(option.rect.left(), option.rect.top(), option.rect.width(), 1),
                          Theme::color(ColorToken::border));
    const auto cell = index.data(SortableTableModel::cellRole).value<TableCell>();
    const auto alignment =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    paintCell(*painter, option.rect.adjusted(padding, 1, -padding, 0), cell, alignment);
    painter->restore();
}

QSize TableCellDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto cell = index.data(SortableTableModel::cellRole).value<TableCell>();
    const QFont font = Theme::font(TextStyle::callout, cell.strong ? QFont::DemiBold : QFont::Normal);
    const int width =
        cell.kind == TableCell::Kind::sparkline ? 70 : QFontMetrics(font).horizontalAdvance(cell.text) + 13;
    return {width + 2 * padding, rowHeightFor(index)};
}

int TableCellDelegate::rowHeightFor(const QModelIndex&) const {
    return rowHeight;
}

} // namespace lumo
