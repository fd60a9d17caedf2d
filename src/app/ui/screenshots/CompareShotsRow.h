#pragma once

#include "app/model/screenshots/CompareShotsView.h"

#include <QWidget>

namespace lumo {

class AppIcon;
class ImageLoader;
class Pill;
class SegmentedPicker;
class ShotStrip;
class ThemedLabel;

// One app in the comparison: its icon, name and rating over its screenshot strip. The app's own row
// sits on a subtle fill with a "you" mark and, where both exist, the switch between the new set and
// what is live.
class CompareShotsRow : public QWidget {
    Q_OBJECT
public:
    CompareShotsRow(ImageLoader& loader, QWidget* parent = nullptr);

    void setRow(const CompareShotsView::Row& row, bool showNew);
    void setTileHeight(int height, double aspect);
    ShotStrip& strip() { return *strip_; }
    SegmentedPicker& setPicker() { return *picker_; }

Q_SIGNALS:
    void showNewPicked(bool showNew);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool own_ = false;
    AppIcon* icon_;
    ThemedLabel* name_;
    Pill* you_;
    ThemedLabel* stars_;
    ThemedLabel* ratings_;
    SegmentedPicker* picker_;
    Pill* newSet_;
    ShotStrip* strip_;
};

} // namespace lumo
