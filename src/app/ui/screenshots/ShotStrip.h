#pragma once

#include "app/model/CompareShotsView.h"

#include <QListView>
#include <vector>

class QStandardItemModel;

namespace lumo {

class ImageLoader;
class ShotTileDelegate;

// One app's screenshots for one device in a row, at most ten, read through the image loader as they
// come into view; a click opens the image in the desktop's handler.
class ShotStrip : public QListView {
    Q_OBJECT
public:
    ShotStrip(ImageLoader& loader, QWidget* parent = nullptr);

    // Replaces the tiles only when they changed, so a refresh keeps the scroll position.
    void setTiles(const std::vector<CompareShotsView::Tile>& tiles);
    // Tiles `height` high and `aspect` × height wide (the device's screenshot shape).
    void setTileHeight(int height, double aspect);
    const std::vector<CompareShotsView::Tile>& tiles() const { return tiles_; }
    QSize tileSize() const;

private:
    QStandardItemModel* items_;
    ShotTileDelegate* delegate_;
    std::vector<CompareShotsView::Tile> tiles_;
};

} // namespace lumo
