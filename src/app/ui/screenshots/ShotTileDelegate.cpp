#include "app/ui/screenshots/ShotTileDelegate.h"

#include "app/ui/components/Theme.h"

#include <QPainter>

namespace lumo {

ShotTileDelegate::ShotTileDelegate(ImageLoader& loader, QAbstractItemView* view)
    : ThumbnailDelegate(loader, sourceRole, modifiedRole, view) {}

QSize ShotTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return cell_;
}

void ShotTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    painter->save();
    painter->setOpacity(index.data(dimmedRole).toBool() ? 0.5 : 1.0);
    ThumbnailDelegate::paint(painter, option, index);
    painter->restore();
    const int badge = index.data(badgeRole).toInt();
    if (badge <= 0) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle(option.rect.left() + 2 + 6, option.rect.top() + 2 + 6, 18, 18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, static_cast<int>(0.55 * 255)));
    painter->drawEllipse(circle);
    painter->setPen(Qt::white);
    painter->setFont(Theme::font(TextStyle::caption2, QFont::Bold));
    painter->drawText(circle, Qt::AlignCenter, QString::number(badge));
    painter->restore();
}

} // namespace lumo
