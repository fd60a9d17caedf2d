#pragma once

#include "app/model/CountryTileFace.h"
#include "app/model/ReviewGrid.h"
#include "app/ui/components/PaintedItems.h"
#include "app/ui/review/GridPaintCache.h"

#include <QWidget>
#include <utility>
#include <vector>

namespace lumo {

// Every shown country as a tile, grouped under its region's caption, in as many columns of at
// least 138 as fit. One painted view, however many storefronts: a tap on a tile picks its country.
// A screen reader meets each tile as a button named by its texts, the one in the detail pane selected.
class CountryGridView : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit CountryGridView(QWidget* parent = nullptr);
    void set(const std::vector<CountryReview>& rows, const ReviewGrid& grid, ReviewMetric metric);

    // The tiles as laid out now, in painting order, with their country codes.
    struct PlacedTile {
        QRectF frame;
        CountryTileFace face;
        Tone tone = Tone::none; // the fill's tone: the country's trend for the metric
        bool selected = false;  // the country in the detail pane
    };
    const std::vector<PlacedTile>& tiles() const { return tiles_; }
    bool showsNoMatch() const { return noMatch_; }
    // Picks the tile's country, as a tap on it does.
    void pick(const QString& code);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int paintedItemCount() const override { return static_cast<int>(tiles_.size()); }
    Item paintedItem(int index) const override;
    void pressPaintedItem(int index) override;

Q_SIGNALS:
    void picked(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Section {
        QString caption;
        std::vector<PlacedTile> faces; // without their frames
    };
    // Places the tiles in `width`; returns the height used.
    int arrange(int width, std::vector<PlacedTile>* placed, std::vector<QPointF>* captions) const;
    void paintTile(QPainter& painter, const PlacedTile& tile);

    std::vector<Section> sections_;
    bool noMatch_ = false;
    std::vector<PlacedTile> tiles_;
    std::vector<QPointF> captionPoints_;
    GridPaintCache paintCache_;
};

} // namespace lumo
