/*
 * Draws and measures the country table's cells that hold more than one piece of text. An index
 * from the sorted proxy is mapped back to its source row, whose data is then drawn over what the
 * base delegate has painted. Measuring, painting and the tooltip's hit test share the same
 * constants and helpers, so a change to a font or gap has to reach all of them. The change column
 * is left to the base class.
 */
#include "app/ui/visibility/VisibilityCountryDelegate.h"

#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"
#include "app/ui/visibility/NewLanguageMark.h"
#include "app/ui/visibility/VisibilityCountryRows.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QToolTip>
#include <algorithm>

namespace lumo {

namespace {

// Width kept for the territory tag. The name starts 8 px after it, so 34 px from the left of the
// cell's content.
constexpr int countryTagWidth = 26;
constexpr int countryRowPadding = 6;
constexpr int countryNameMarkGap = 1;

constexpr int countrySidesGap = 4;
// Room for the mark's 10 px symbol and 4 px of space before its text.
constexpr int countryMarkSymbol = 14;

// Adds up the same pieces, in the same font, that paintCountrySides draws. With sides 30 and 34 px
// wide and an arrow of 10 px, that is 30 + 4 + 10 + 4 + 34 = 82 px.
int countrySidesWidth(const VisibilityCountryTable::BeforeAfter& sides) {
    const QFontMetrics metrics(Theme::tabularFont(TextStyle::callout));
    return metrics.horizontalAdvance(QString::fromStdString(sides.before)) + countrySidesGap +
           metrics.horizontalAdvance(QStringLiteral("→")) + countrySidesGap +
           metrics.horizontalAdvance(QString::fromStdString(sides.after));
}

// Draws `text` ending at `right` and returns where it starts.
int countryCellTextBefore(QPainter& painter, int right, const QRect& box, const QString& text,
                          ColorToken color) {
    // Measured with the font the painter has at this moment, so the caller must set it first.
    const int width = painter.fontMetrics().horizontalAdvance(text);
    painter.setPen(Theme::color(color));
    painter.drawText(QRect(right - width, box.top(), width, box.height()), Qt::AlignRight | Qt::AlignVCenter,
                     text);
    return right - width;
}

void paintCountrySides(QPainter& painter, const QRect& box,
                       const VisibilityCountryTable::BeforeAfter& sides) {
    painter.setFont(Theme::tabularFont(TextStyle::callout));
    // QRect::right() is the last pixel inside the box, so one more gives the edge just past it.
    // The sides are then laid out from right to left: after, arrow, before. This lines the after
    // figures up at the right edge in every row, whatever their length.
    int right = box.right() + 1;
    right = countryCellTextBefore(painter, right, box, QString::fromStdString(sides.after), ColorToken::text) -
            countrySidesGap;
    right = countryCellTextBefore(painter, right, box, QStringLiteral("→"), ColorToken::faintText) -
            countrySidesGap;
    countryCellTextBefore(painter, right, box, QString::fromStdString(sides.before),
                          ColorToken::secondaryText);
}

// Where the country cell puts the name and, for a new-language country, the mark under it.
struct CountryNameBoxes {
    QRect name;
    QRect mark; // empty without the mark
};

// Painting and the tooltip both take their boxes from here, which keeps the area that reacts to
// the pointer on the mark that is drawn.
CountryNameBoxes countryNameBoxes(const QRect& box, bool newLanguage) {
    const QRect rest = box.adjusted(countryTagWidth + 8, 0, 0, 0);
    const int nameHeight = QFontMetrics(Theme::font(TextStyle::callout)).height();
    const int markHeight = QFontMetrics(Theme::font(TextStyle::caption)).height();
    // Centres the name alone, or the name and mark as one block. With a name 16 px high and a mark
    // of 13 px, the block is 16 + 1 + 13 = 30 px, so it starts 15 px above the centre.
    const int top = newLanguage ? box.center().y() - (nameHeight + countryNameMarkGap + markHeight) / 2
                                : box.center().y() - nameHeight / 2;
    const QRect name(rest.left(), top, rest.width(), nameHeight);
    if (!newLanguage) return {name, {}};
    const QFontMetrics markMetrics(Theme::font(TextStyle::caption));
    const int markWidth = countryMarkSymbol + markMetrics.horizontalAdvance(QObject::tr("New language"));
    // bottom() is the name's last pixel row, so the extra 1 steps past it before the gap is added.
    // A name covering rows 10 to 25 puts the mark at row 27. The width is cut to the space left in
    // a narrow column.
    return {name, QRect(rest.left(), name.bottom() + 1 + countryNameMarkGap,
                        std::min(markWidth, rest.width()), markHeight)};
}

void paintCountryName(QPainter& painter, const QRect& box, const VisibilityCountryTable::Row& row) {
    TableCellDelegate::paintCell(painter, QRect(box.left(), box.top(), countryTagWidth, box.height()),
                                 TableCell::country(QString::fromStdString(row.country.territory)),
                                 Qt::AlignLeft);
    const QFont nameFont = Theme::font(TextStyle::callout);
    const CountryNameBoxes boxes = countryNameBoxes(box, row.country.newLanguage);
    RowText::paint(painter, boxes.name, QString::fromStdString(row.name), nameFont, Theme::color(ColorToken::text));
    // Empty for a country without the mark, and also when the column leaves no width beside the
    // tag.
    if (boxes.mark.isEmpty()) return;
    const QRect& markBox = boxes.mark;
    Symbols::paint(painter, "character.bubble", QRectF(markBox.left(), markBox.center().y() - 5, 10, 10),
                   Theme::color(ColorToken::accent));
    painter.setFont(Theme::font(TextStyle::caption));
    painter.setPen(Theme::color(ColorToken::accent));
    painter.drawText(markBox.adjusted(countryMarkSymbol, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QObject::tr("New language"));
}

} // namespace

// Both models are kept by reference, so they must outlive the delegate.
VisibilityCountryDelegate::VisibilityCountryDelegate(const VisibilityCountryRows& rows,
                                                     const QSortFilterProxyModel& proxy, QObject* parent)
    : TableCellDelegate(parent), rows_(rows), proxy_(proxy) {}

// The view's row numbers follow the current sorting while rows() keeps the source order, so the
// index has to be mapped back before the lookup.
const VisibilityCountryTable::Row& VisibilityCountryDelegate::rowAt(const QModelIndex& index) const {
    return rows_.rows().at(static_cast<size_t>(proxy_.mapToSource(index).row()));
}

// With a name 16 px high this gives 1 + 6 + 16 + 6 = 29 px. A mark of 13 px adds itself and the 1
// px gap, which makes 43 px.
int VisibilityCountryDelegate::countryCellHeight(bool newLanguage) {
    int content = QFontMetrics(Theme::font(TextStyle::callout)).height();
    if (newLanguage) content += countryNameMarkGap + QFontMetrics(Theme::font(TextStyle::caption)).height();
    return 1 + countryRowPadding + content + countryRowPadding;
}

int VisibilityCountryDelegate::contentWidthFor(const QModelIndex& index) const {
    const auto& row = rowAt(index);
    switch (index.column()) {
    case VisibilityCountryRows::countryColumn: {
        int text = QFontMetrics(Theme::font(TextStyle::callout)).horizontalAdvance(QString::fromStdString(row.name));
        // The mark sits under the name, so the wider of the two decides. A name of 60 px over a
        // mark of 14 + 70 px asks for 26 + 8 + 84 = 118 px.
        if (row.country.newLanguage)
            text = std::max(text, countryMarkSymbol + QFontMetrics(Theme::font(TextStyle::caption))
                                                          .horizontalAdvance(QObject::tr("New language")));
        return countryTagWidth + 8 + text;
    }
    case VisibilityCountryRows::seenColumn:
        return countrySidesWidth(row.seen);
    case VisibilityCountryRows::viewsColumn:
        return countrySidesWidth(row.views);
    case VisibilityCountryRows::downloadsColumn:
        return countrySidesWidth(row.downloads);
    default:
        return TableCellDelegate::contentWidthFor(index);
    }
}

int VisibilityCountryDelegate::rowHeightFor(const QModelIndex& index) const {
    // The table's usual row height is the lower limit; a row grows only when its country cell
    // needs more.
    return std::max(spacing().rowHeight, countryCellHeight(rowAt(index).country.newLanguage));
}

void VisibilityCountryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    // The kit paints the divider and the change; the other cells are drawn here.
    TableCellDelegate::paint(painter, option, index);
    // Returning before save() keeps the save and restore calls paired.
    if (index.column() == VisibilityCountryRows::changeColumn) return;
    const auto& row = rowAt(index);
    const QRect box = contentBox(option.rect, index);
    // The cells below change the font, pen and render hint, which would otherwise carry over to
    // whatever is painted next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (index.column()) {
    case VisibilityCountryRows::countryColumn:
        paintCountryName(*painter, box, row);
        break;
    case VisibilityCountryRows::seenColumn:
        paintCountrySides(*painter, box, row.seen);
        break;
    case VisibilityCountryRows::viewsColumn:
        paintCountrySides(*painter, box, row.views);
        break;
    default:
        paintCountrySides(*painter, box, row.downloads);
        break;
    }
    painter->restore();
}

bool VisibilityCountryDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                          const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && index.column() == VisibilityCountryRows::countryColumn) {
        const QRect box = contentBox(option.rect, index);
        // A row without the mark has an empty box, which contains no point, so it falls through to
        // the cell's own tooltip.
        if (countryNameBoxes(box, rowAt(index).country.newLanguage).mark.contains(event->pos())) {
            QToolTip::showText(event->globalPos(), NewLanguageMark::helpText(), view);
            return true;
        }
    }
    return TableCellDelegate::helpEvent(event, view, option, index);
}

} // namespace lumo
