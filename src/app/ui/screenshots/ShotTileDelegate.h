#pragma once

#include "app/ui/components/ThumbnailDelegate.h"

#include <QSize>

namespace lumo {

// A screenshot tile of a comparison strip: the kit's thumbnail at one cell size, the first three
// numbered in their top-leading corner as search results show them, every later one faded.
class ShotTileDelegate : public ThumbnailDelegate {
    Q_OBJECT
public:
    static constexpr int sourceRole = Qt::UserRole + 1;
    static constexpr int modifiedRole = Qt::UserRole + 2;
    static constexpr int badgeRole = Qt::UserRole + 3; // 1 to 3, or none
    static constexpr int dimmedRole = Qt::UserRole + 4;

    ShotTileDelegate(ImageLoader& loader, QAbstractItemView* view);

    void setCell(QSize cell) { cell_ = cell; }
    QSize cell() const { return cell_; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    QSize cell_{160, 340};
};

} // namespace lumo
