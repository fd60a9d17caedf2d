#include "app/ui/screenshots/ShotStrip.h"

#include "app/ui/desktop/DesktopActions.h"
#include "app/ui/screenshots/ShotTileDelegate.h"

#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QUrl>

namespace lumo {

ShotStrip::ShotStrip(ImageLoader& loader, QWidget* parent)
    : QListView(parent), items_(new QStandardItemModel(this)), delegate_(new ShotTileDelegate(loader, this)) {
    setModel(items_);
    setItemDelegate(delegate_);
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(true);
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
}

void ShotStrip::setTiles(const std::vector<CompareShotsView::Tile>& tiles) {
    if (tiles == tiles_) return;
    tiles_ = tiles;
    items_->clear();
    for (const CompareShotsView::Tile& tile : tiles) {
        auto* item = new QStandardItem;
        item->setData(QString::fromStdString(tile.source), ShotTileDelegate::sourceRole);
        item->setData(static_cast<qlonglong>(tile.modified), ShotTileDelegate::modifiedRole);
        item->setData(tile.badge.value_or(0), ShotTileDelegate::badgeRole);
        item->setData(tile.dimmed, ShotTileDelegate::dimmedRole);
        item->setEditable(false);
        items_->appendRow(item);
    }
}

void ShotStrip::setTileHeight(int height, double aspect) {
    const QSize cell(static_cast<int>(height * aspect) + 4, height + 4);
    if (cell == delegate_->cell()) return;
    delegate_->setCell(cell);
    // Room for the tiles, the spacing around them and the scroll bar under them.
    setFixedHeight(cell.height() + 2 * spacing() + horizontalScrollBar()->sizeHint().height());
    doItemsLayout();
}

QSize ShotStrip::tileSize() const {
    return delegate_->cell();
}

} // namespace lumo
