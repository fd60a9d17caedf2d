#include "app/ui/screenshots/ShotStrip.h"

#include "app/ui/components/ImageLoader.h"
#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/screenshots/ShotTileDelegate.h"

#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QUrl>
#include <algorithm>

namespace lumo {

ShotStrip::ShotStrip(ImageLoader& loader, QWidget* parent)
    : QListView(parent), items_(new QStandardItemModel(this)), delegate_(new ShotTileDelegate(loader, this)) {
    setModel(items_);
    setItemDelegate(delegate_);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(false); // each tile is as wide as its image
    setSpacing(5);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The card's surface shows through; a palette role, since a style sheet costs a polish per strip.
    viewport()->setAutoFillBackground(false);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    connect(this, &QListView::clicked, this, [](const QModelIndex& index) {
        const QString source = index.data(ShotTileDelegate::sourceRole).toString();
        DesktopActions::openURL(source.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(source)
                                                                    : QUrl(source));
    });
    // An image that arrives gives its tile its width.
    connect(&loader, &ImageLoader::loaded, this, [this](const QString& source) {
        if (showsSource(source)) scheduleDelayedItemsLayout();
    });
}

bool ShotStrip::showsSource(const QString& source) const {
    const std::string wanted = source.toStdString();
    return std::any_of(tiles_.begin(), tiles_.end(),
                       [&wanted](const CompareShotsView::Tile& tile) { return tile.source == wanted; });
}

void ShotStrip::setTiles(const std::vector<CompareShotsView::Tile>& tiles) {
    if (tiles == tiles_) return;
    tiles_ = tiles;
    items_->clear();
    delegate_->forgetWidths();
    for (const CompareShotsView::Tile& tile : tiles) {
        auto* item = new QStandardItem;
        item->setData(QString::fromStdString(tile.source), ShotTileDelegate::sourceRole);
        item->setData(static_cast<qlonglong>(tile.modified), ShotTileDelegate::modifiedRole);
        item->setData(tile.badge.value_or(0), ShotTileDelegate::badgeRole);
        item->setData(tile.dimmed, ShotTileDelegate::dimmedRole);
        // Painted images: a screen reader hears each by its place in the store's order.
        item->setData(tr("Screenshot %1").arg(items_->rowCount() + 1), Qt::AccessibleTextRole);
        item->setEditable(false);
        items_->appendRow(item);
    }
}

void ShotStrip::setTileHeight(int height, double aspect) {
    delegate_->setTileHeight(height, aspect);
    const QSize cell = delegate_->cell();
    // Room for the tiles, the spacing around them and the scroll bar under them.
    setFixedHeight(cell.height() + 2 * spacing() + horizontalScrollBar()->sizeHint().height());
    doItemsLayout();
}

QSize ShotStrip::tileSize() const {
    return delegate_->cell();
}

QRect ShotStrip::tileRect(int index) const {
    return visualRect(items_->index(index, 0));
}

} // namespace lumo
