#pragma once

#include "app/ui/table/TableSpacing.h"

#include <QHeaderView>

namespace lumo {

class TableSortProxy;

// The header of a sortable table: each column's title drawn as the kit's SortHeader draws it, and
// a click on a sortable column sorts the proxy as a SortHeader would.
class SortHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit SortHeaderView(TableSortProxy& proxy, QWidget* parent = nullptr);
    // The table's spacing: the titles' padding, the row's height and its line.
    void setSpacing(const TableSpacing& spacing);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void click(int logicalIndex);

    TableSortProxy& proxy_;
    TableSpacing spacing_;
};

} // namespace lumo
