#pragma once

#include "app/model/allapps/AllAppsTable.h"

#include <QWidget>
#include <optional>

class QListView;
class QScrollArea;
class QVBoxLayout;

namespace lumo {

class AllAppsListModel;
class AppModel;
class CardSurface;
class SegmentedPicker;
class SortReset;
class TrackedApp;

// The all-apps screen: which apps wait for the owner, the filter, four stat tiles and the sortable
// table of every tracked app. A click on a row, or "Answer", opens that app on its overview.
class AllAppsView : public QWidget {
    Q_OBJECT
public:
    explicit AllAppsView(AppModel& model, QWidget* parent = nullptr);

    QListView& table() { return *table_; }
    // The table card scrolls sideways on its own when the page is narrower than the table.
    QScrollArea& tableScroll() { return *tableScroll_; }
    AllAppsListModel& rows() { return *rows_; }
    SegmentedPicker& filter() { return *filter_; }
    void openApp(const std::string& appID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The model announces a reload field by field; the page is built once after them, and only when
    // what it shows changed.
    void scheduleRebuild();
    void rebuild();
    QWidget* makeNeedsYouCard();
    QWidget* makeFilterBar();
    QWidget* makeStats();
    QWidget* makeTableCard();
    QWidget* makeHeaderRow();
    void replaceHeaderRow();
    void sizeTable();

    AppModel& model_;
    AllAppsListModel* rows_;
    QVBoxLayout* content_ = nullptr;
    QWidget* page_ = nullptr;
    QListView* table_ = nullptr;
    SegmentedPicker* filter_ = nullptr;
    CardSurface* tableCard_ = nullptr;
    QScrollArea* tableScroll_ = nullptr;
    QWidget* tableBody_ = nullptr;
    QWidget* headerRow_ = nullptr;
    QWidget* emptyMessage_ = nullptr;
    std::optional<AllAppsTable> shown_;
    bool rebuildPending_ = false;
};

} // namespace lumo
