#pragma once

#include "app/model/CompareShotsView.h"

#include <QWidget>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace lumo {

class CompareShotsRow;
class ImageLoader;
class Pill;
class ThemedLabel;

// One device family of the comparison: a header that opens and closes it, then the app's own row
// (or why it has none here) and the competitors' rows. Rows are kept and refilled in place.
class CompareShotsSection : public QWidget {
    Q_OBJECT
public:
    CompareShotsSection(CompareShotsView::Device device, ImageLoader& loader, QWidget* parent = nullptr);

    void setSection(const CompareShotsView::Section& section, bool showNew);
    void setTileHeight(int height);
    QAbstractButton& header() { return *header_; }
    bool isOpen() const { return open_; }
    CompareShotsRow& ownRow() { return *own_; }
    ThemedLabel& noOwnLabel() { return *noOwn_; }
    // The header's chevron: -90 degrees while closed, upright while open, turning between them.
    double chevronAngle() const;
    // The competitor rows on show.
    std::vector<CompareShotsRow*> competitorRows() const;

Q_SIGNALS:
    void headerClicked();
    void showNewPicked(bool showNew);

private:
    class Chevron;
    CompareShotsRow* addRow();

    CompareShotsView::Device device_;
    ImageLoader& loader_;
    bool open_ = false;
    int tileHeight_ = 340;
    QAbstractButton* header_;
    ThemedLabel* count_;
    Pill* missing_;
    Chevron* chevron_;
    QWidget* body_;
    QVBoxLayout* rows_;
    CompareShotsRow* own_;
    QWidget* noOwnBox_;
    ThemedLabel* noOwn_;
    std::vector<CompareShotsRow*> competitors_;
};

} // namespace lumo
