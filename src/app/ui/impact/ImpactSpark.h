#pragma once

#include "app/model/impact/ImpactTiles.h"
#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/Sparkline.h"

#include <QStringList>

namespace lumo {

// The ranks tile's sparkline of keywords in the top 10: a soft area and a line through the days, a
// dot on the newest, a mark at the first day since the update and dashed averages before and after.
// A screen reader meets a chart whose points are its days, described by what it counts and its
// averages; it is one Tab stop whose arrows, Home and End move over the days.
class ImpactSpark : public Sparkline, public PaintedItems {
    Q_OBJECT
public:
    explicit ImpactSpark(const ImpactSparkPoints& spark, QWidget* parent = nullptr);

    // The highest day stays 8 % below the top edge.
    static SparklineFigure figure(const ImpactSparkPoints& spark);

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    QAccessible::Role paintedItemsRole() const override { return QAccessible::Chart; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList points_;
    int day_ = -1; // the day the keyboard is on; none before the chart first has the focus
};

} // namespace lumo
