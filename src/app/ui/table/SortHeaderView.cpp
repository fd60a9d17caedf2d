/*
 * Draws the header row of a sortable table and turns clicks on it into sorts. The header keeps no
 * sort of its own: a click asks the proxy for a new one, the proxy's change signal repaints the
 * viewport, and painting reads the sort back from the proxy. Titles, keys and alignment come from
 * the proxy's table model, so a section with no column behind it gets just its background.
 */
#include "app/ui/table/SortHeaderView.h"

#include "app/ui/components/SortHeader.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/SortableTableModel.h"
#include "app/ui/table/TableSortProxy.h"

#include <QPainter>

namespace lumo {

SortHeaderView::SortHeaderView(TableSortProxy& proxy, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), proxy_(proxy) {
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Gives the header its fixed height from the default spacing, so it has one before a table
    // passes its own.
    setSpacing(spacing_);
    connect(this, &QHeaderView::sectionClicked, this, &SortHeaderView::click);
    connect(&proxy_, &TableSortProxy::tableSortChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&Appearance::shared(), &Appearance::changed, viewport(), qOverload<>(&QWidget::update));
}

void SortHeaderView::setSpacing(const TableSpacing& spacing) {
    spacing_ = spacing;
    // Without a positive height the caps font decides: a font 12 high gives a header of 26.
    setFixedHeight(spacing_.headerHeight > 0 ? spacing_.headerHeight
                                             : QFontMetrics(Theme::capsFont()).height() + 14);
    viewport()->update();
}

void SortHeaderView::click(int logicalIndex) {
    const SortableTableModel* table = proxy_.table();
    if (!table || logicalIndex < 0 || logicalIndex >= static_cast<int>(table->columns().size())) return;
    const TableColumn& column = table->columns()[static_cast<size_t>(logicalIndex)];
    // An empty key marks a column that does not sort.
    if (column.key.empty()) return;
    proxy_.setTableSort(proxy_.tableSort().clicked(column.key, column.numeric));
}

void SortHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->fillRect(rect, Theme::color(ColorToken::surface));
    // The line takes the section's bottom pixel, and the title's rectangle below gives up the same
    // pixel, so the title is laid out above the line.
    const int line = spacing_.dividers ? 1 : 0;
    if (line)
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1),
                          Theme::color(ColorToken::border));
    const SortableTableModel* table = proxy_.table();
    if (!table || logicalIndex >= static_cast<int>(table->columns().size())) return;
    const TableColumn& column = table->columns()[static_cast<size_t>(logicalIndex)];
    const bool active = !column.key.empty() && proxy_.tableSort().key == column.key;
    const int columns = static_cast<int>(table->columns().size());
    SortHeader::paintTitle(
        *painter,
        rect.adjusted(spacing_.leading(logicalIndex), 0, -spacing_.trailing(logicalIndex, columns), -line),
        column.title, active, proxy_.tableSort().ascending, column.alignment);
}

// Past the last column the header is the card, as the rows below it are, not the platform's
// header fill.
void SortHeaderView::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    // Where the last section ends in viewport coordinates: sections 500 long, not scrolled, in a
    // viewport 600 wide leave 500 to 599 to fill.
    const int end = length() - offset();
    if (end >= viewport()->width()) return;
    QPainter painter(viewport());
    painter.fillRect(QRect(end, 0, viewport()->width() - end, viewport()->height()), Theme::color(ColorToken::surface));
}

QSize SortHeaderView::sectionSizeFromContents(int logicalIndex) const {
    const SortableTableModel* table = proxy_.table();
    if (!table || logicalIndex >= static_cast<int>(table->columns().size())) return {};
    const TableColumn& column = table->columns()[static_cast<size_t>(logicalIndex)];
    const int columns = static_cast<int>(table->columns().size());
    // The title with its padding; cells are not measured here.
    return {SortHeader::titleWidth(column.title) + spacing_.leading(logicalIndex) +
                spacing_.trailing(logicalIndex, columns),
            height()};
}

} // namespace lumo
