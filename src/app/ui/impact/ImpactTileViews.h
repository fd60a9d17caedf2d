#pragma once

#include "app/model/impact/ImpactTiles.h"

#include <QWidget>

namespace lumo {

class BeforeAfterBars;
class RollingNumber;
class ThemedLabel;

// One measured number of a release: label, the number after with its unit, the change and the
// value before, and the before/after bars. Newer numbers update it in place, the number rolling and
// the bars sliding when asked to move. Screen readers meet the tile as one element with its texts.
class MetricTileView : public QWidget {
    Q_OBJECT
public:
    explicit MetricTileView(const MetricTileFace& face, QWidget* parent = nullptr);
    void set(const MetricTileFace& face, bool animated);
    const RollingNumber& value() const { return *value_; }
    // Whether `face` is the same kind of number, so `set` can take it.
    bool takes(const MetricTileFace& face) const {
        return face.label == face_.label && face.info == face_.info;
    }

private:
    void showFace(const MetricTileFace& face);

    MetricTileFace face_;
    ThemedLabel* label_;
    RollingNumber* value_;
    ThemedLabel* unit_;
    ThemedLabel* change_;
    ThemedLabel* was_;
    BeforeAfterBars* bars_;
};

// What the update did to the keyword ranks: higher and lower counts, the top 10, the split of
// better, steady and worse, and the top-10 trend around the release; one element to screen
// readers, with its texts.
class RanksTileView : public QWidget {
    Q_OBJECT
public:
    RanksTileView(const RanksTileFace& face, const ImpactSparkPoints* spark, QWidget* parent = nullptr);
    // Rolls the higher and lower counts on from what the tile this one replaces showed.
    void rollFrom(const RanksTileView& replaced);
    const RollingNumber* higher() const { return higher_; }
    const RollingNumber* lower() const { return lower_; }

private:
    RollingNumber* higher_ = nullptr;
    RollingNumber* lower_ = nullptr;
};

} // namespace lumo
