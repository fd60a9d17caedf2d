#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QStackedWidget;
class QTableView;

namespace lumo {

class AppModel;
class AllAppsTableModel;
class AppListModel;
class KeywordTableModel;

// The main window's content: the list of apps beside the workspace of the selection (the all-apps
// table, or the selected app's stored data).
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(AppModel& model, QWidget* parent = nullptr);

    QListView& sidebar() { return *sidebar_; }
    QTableView& keywordTable() { return *keywords_; }
    QTableView& allAppsTable() { return *allApps_; }
    QLabel& appTitle() { return *title_; }

private:
    void showSelection();
    void showCycle();
    QWidget* makeAppPage();

    AppModel& model_;
    AppListModel* appList_;
    AllAppsTableModel* allAppsModel_;
    KeywordTableModel* keywordModel_;
    QListView* sidebar_;
    QStackedWidget* workspace_;
    QTableView* allApps_;
    QTableView* keywords_;
    QLabel* title_;
    QLabel* cycle_;
    QLabel* empty_;
    bool showingSelection_ = false;
};

} // namespace lumo
