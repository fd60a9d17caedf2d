#pragma once

#include <QHeaderView>

namespace lumo {

class TableSortProxy;

// The header of a sortable table: each column's title drawn as the kit's SortHeader draws it, and
// a click on a sortable column sorts the proxy as a SortHeader would.
class SortHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit SortHeaderView(TableSortProxy& proxy, QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    void click(int logicalIndex);

    TableSortProxy& proxy_;
};

} // namespace lumo
