#pragma once

#include "app/model/screenshots/CompareShotsView.h"

#include <QWidget>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace lumo {

class CompareShotsRow;
class ExpandBox;
class ImageLoader;
class Pill;
class ThemedLabel;
class TurningChevron;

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
    // The body, and the competitors past the top three inside it: each opens and closes in place.
    ExpandBox& body() { return *bodyBox_; }
    ExpandBox& moreCompetitors() { return *moreBox_; }

Q_SIGNALS:
    void headerClicked();
    void showNewPicked(bool showNew);

private:
    CompareShotsRow* addRow();

    CompareShotsView::Device device_;
    ImageLoader& loader_;
    bool open_ = false;
    int tileHeight_ = 340;
    QAbstractButton* header_;
    ThemedLabel* count_;
    Pill* missing_;
    TurningChevron* chevron_;
    QWidget* body_;
    ExpandBox* bodyBox_;
    QVBoxLayout* rows_;
    ExpandBox* moreBox_ = nullptr;
    QVBoxLayout* moreRows_;
    CompareShotsRow* own_;
    QWidget* noOwnBox_;
    ThemedLabel* noOwn_;
    std::vector<CompareShotsRow*> competitors_;
};

} // namespace lumo
