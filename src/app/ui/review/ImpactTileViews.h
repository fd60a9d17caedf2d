#pragma once

#include <QWidget>

namespace lumo {

struct MetricTileFace;
struct RanksTileFace;
struct ImpactSparkPoints;

// One measured number of a release: label, the number after with its unit, the change and the
// value before, and the before/after bars.
class MetricTileView : public QWidget {
    Q_OBJECT
public:
    explicit MetricTileView(const MetricTileFace& face, QWidget* parent = nullptr);
};

// What the update did to the keyword ranks: higher and lower counts, the top 10, the split of
// better, steady and worse, and the top-10 trend around the release.
class RanksTileView : public QWidget {
    Q_OBJECT
public:
    RanksTileView(const RanksTileFace& face, const ImpactSparkPoints* spark, QWidget* parent = nullptr);
};

} // namespace lumo
