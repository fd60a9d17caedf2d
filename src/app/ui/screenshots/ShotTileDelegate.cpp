/*
 * Sizes and paints the tiles of a screenshot strip, each at a set height and as wide as its
 * image's shape asks. sizeHint() takes the shape from aspect(), which looks first among the
 * remembered shapes, then in the loader's cache, and falls back on the placeholder. paint() fits
 * the tile into its row, leaves the picture to ThumbnailDelegate and adds the number on top.
 */
#include "app/ui/screenshots/ShotTileDelegate.h"

#include "app/ui/components/ImageLoader.h"
#include "app/ui/components/Theme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <cmath>

namespace lumo {

namespace {

// Wider than any device's landscape screenshot, so an image is decoded by its height alone.
constexpr int shotTileWidestAspect = 3;
// Left free on every side of the image, so it counts twice in a tile's width and height.
constexpr int shotTileMargin = 2;

// Joins the modified value to the source, as in "/a.png|17", so a file replaced under the same
// path is measured anew.
QString shotTileAspectKey(const QModelIndex& index) {
    return index.data(ShotTileDelegate::sourceRole).toString() + QLatin1Char('|') +
           QString::number(index.data(ShotTileDelegate::modifiedRole).toLongLong());
}

} // namespace

ShotTileDelegate::ShotTileDelegate(ImageLoader& loader, QAbstractItemView* view)
    : ThumbnailDelegate(loader, sourceRole, modifiedRole, view), loader_(loader), view_(view) {}

// Only stores the values; the view has to lay its items out again afterwards. Remembered shapes
// stay good, as a ratio does not depend on the height.
void ShotTileDelegate::setTileHeight(int height, double placeholderAspect) {
    height_ = height;
    placeholderAspect_ = placeholderAspect;
}

// At height 336 and aspect 0.46 the width is 154.56, rounded to 155, so the cell is 159 by 340
// with its margins.
QSize ShotTileDelegate::cell() const {
    return {static_cast<int>(std::lround(height_ * placeholderAspect_)) + 2 * shotTileMargin,
            height_ + 2 * shotTileMargin};
}

QSize ShotTileDelegate::requestSize(const QSize& box) const {
    return {box.height() * shotTileWidestAspect, box.height()};
}

// Asks in device pixels: height 336 at a ratio of 2 gives 2016 by 672. The box's width may be 0,
// since requestSize() uses its height alone.
std::optional<double> ShotTileDelegate::loadedAspect(const QModelIndex& index) const {
    const qreal ratio = view_->viewport()->devicePixelRatioF();
    const ImageLoader::Request request{index.data(sourceRole).toString(),
                                       (QSizeF(requestSize(QSize(0, height_))) * ratio).toSize(),
                                       index.data(modifiedRole).toLongLong()};
    const auto loaded = loader_.cached(request);
    if (!loaded || !loaded->readable()) return std::nullopt;
    return static_cast<double>(loaded->image.width()) / loaded->image.height();
}

double ShotTileDelegate::aspect(const QModelIndex& index) const {
    const QString key = shotTileAspectKey(index);
    if (const auto known = aspects_.find(key); known != aspects_.end()) return known->second;
    const auto loaded = loadedAspect(index);
    // The placeholder is not remembered, so the next call looks for the image again.
    if (!loaded) return placeholderAspect_;
    aspects_[key] = *loaded;
    return *loaded;
}

QSize ShotTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return {static_cast<int>(std::lround(height_ * aspect(index))) + 2 * shotTileMargin,
            height_ + 2 * shotTileMargin};
}

void ShotTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The list stretches items to its own height; a tile keeps its own, centred in the row.
    QStyleOptionViewItem tile(option);
    // A tile 340 high in a row of 360 starts 10 below the row's top.
    tile.rect.setSize(sizeHint(option, index));
    tile.rect.moveTop(option.rect.top() + (option.rect.height() - tile.rect.height()) / 2);
    painter->save();
    painter->setOpacity(index.data(dimmedRole).toBool() ? 0.5 : 1.0);
    ThumbnailDelegate::paint(painter, tile, index);
    painter->restore();
    // Drawn after the restore, so a dimmed tile's number would keep its full strength. Zero stands
    // for no number.
    const int badge = index.data(badgeRole).toInt();
    if (badge <= 0) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle(tile.rect.left() + shotTileMargin + 6, tile.rect.top() + shotTileMargin + 6, 18, 18);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Theme::translucent(QColor(Qt::black), 0.55));
    painter->drawEllipse(circle);
    painter->setPen(Qt::white);
    painter->setFont(Theme::font(TextStyle::caption2, QFont::Bold));
    painter->drawText(circle, Qt::AlignCenter, QString::number(badge));
    painter->restore();
}

} // namespace lumo
