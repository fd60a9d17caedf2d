#pragma once

#include "app/model/screenshots/CompareShotsView.h"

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
    // Tiles `height` high and as wide as their images; `aspect` (the device's screenshot shape)
    // until an image is in.
    void setTileHeight(int height, double aspect);
    const std::vector<CompareShotsView::Tile>& tiles() const { return tiles_; }
    // A tile of the device's shape.
    QSize tileSize() const;
    // Where a tile stands now.
    QRect tileRect(int index) const;

private:
    bool showsSource(const QString& source) const;

    QStandardItemModel* items_;
    ShotTileDelegate* delegate_;
    std::vector<CompareShotsView::Tile> tiles_;
};

} // namespace lumo
