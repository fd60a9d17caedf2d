#pragma once

#include "app/model/review/CountryTileFace.h"
#include "app/model/review/ReviewGrid.h"
#include "app/ui/components/PaintedActionList.h"
#include "app/ui/review/GridPaintCache.h"

#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QVariantAnimation;

namespace lumo {

// Every shown country as a tile, grouped under its region's caption, in as many columns of at
// least 138 as fit. One painted view, however many storefronts: a tap on a tile, or Return or Space on
// the focused one, picks its country. The keyboard and screen readers meet the tiles as a table: one Tab
// stop, the arrow keys between tiles, each tile a button named by its texts, the one in the detail pane
// selected.
// New numbers slide each tile's bars with the smooth spring; a picked country's frame takes the
// selection over from the last one's with the quick spring.
class CountryGridView : public PaintedActionList {
    Q_OBJECT
public:
    explicit CountryGridView(QWidget* parent = nullptr);
    void set(const std::vector<CountryReview>& rows, const ReviewGrid& grid, ReviewMetric metric,
             bool animateSelection = false);

    // The tiles as laid out now, in painting order, with their country codes.
    struct PlacedTile {
        QRectF frame;
        CountryTileFace face;
        Tone tone = Tone::none; // the fill's tone: the country's trend for the metric
        bool selected = false;  // the country in the detail pane
        int row = 0;            // the line of tiles it stands in, counted through the regions
        int column = 0;
        std::size_t section = 0;
    };
    const std::vector<PlacedTile>& tiles() const { return tiles_; }
    bool showsNoMatch() const { return noMatch_; }
    // Each bar's share of the tile's width as drawn now, mid-slide included; none without bars.
    std::optional<std::pair<double, double>> barShares(const std::string& code) const;
    // How strongly the tile shows the selected frame now: 1 for the selected one at rest, 0 for the
    // rest, in between while the selection moves.
    double selectionStrength(const std::string& code) const;
    // Picks the tile's country, as a tap on it does.
    void pick(const QString& code);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int actionCount() const override { return static_cast<int>(tiles_.size()); }
    QRect actionRect(int action) const override;
    QString actionName(int action) const override;
    // The region the tile stands under.
    QString actionDescription(int action) const override;
    std::optional<bool> actionSelected(int action) const override;
    std::optional<Cell> actionCell(int action) const override;
    void triggerAction(int action) override;
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Table; }

Q_SIGNALS:
    void picked(const QString& code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Section {
        QString caption;
        QString region;
        std::vector<PlacedTile> faces; // without their frames
    };
    // Places the tiles in `width`; returns the height used.
    int arrange(int width, std::vector<PlacedTile>* placed, std::vector<QPointF>* captions) const;
    void paintTile(QPainter& painter, const PlacedTile& tile);
    void paintFrame(QPainter& painter, const PlacedTile& tile);
    void slideBars(const std::map<std::string, std::pair<double, double>>& drawn);
    void moveSelection(const std::string& leaving, bool animated);

    std::vector<Section> sections_;
    bool noMatch_ = false;
    std::vector<PlacedTile> tiles_;
    std::vector<QPointF> captionPoints_;
    GridPaintCache paintCache_;
    // Where each sliding tile's bars started, and how far they have come (1: at rest).
    std::map<std::string, std::pair<double, double>> barsFrom_;
    double barsProgress_ = 1;
    QPointer<QVariantAnimation> barsSlide_;
    std::string selected_;
    std::string leaving_;
    double selectionProgress_ = 1;
    QPointer<QVariantAnimation> selectionMove_;
};

} // namespace lumo
