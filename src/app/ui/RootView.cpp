/*
 * Puts a sidebar beside a stack of three pages and keeps both in step with the selection held in
 * AppModel. Choosing a sidebar row or activating a table row only sets the selected id there; the
 * page follows when `changed` reports it and `showSelection` and `showCycle` run. A selection made
 * elsewhere in the program takes the same path. Those two methods write to the labels and views,
 * so the widgets are built before the signal is connected.
 */
#include "app/ui/RootView.h"

#include "app/model/AppModel.h"
#include "app/ui/AllAppsTableModel.h"
#include "app/ui/AppListModel.h"
#include "app/ui/KeywordTableModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

// The values are the indexes of the pages in the stack, so the pages must be inserted in this
// order.
enum RootPage { emptyPage, allAppsPage, appPage };

QTableView* rootTable(QAbstractItemModel* model, QWidget* parent) {
    auto* table = new QTableView(parent);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setHighlightSections(false);
    // Needs the model set above: until then the header has no section 0 to address.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return table;
}

} // namespace

RootView::RootView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), appList_(new AppListModel(model, this)),
      allAppsModel_(new AllAppsTableModel(model, this)), keywordModel_(new KeywordTableModel(model, this)) {
    auto* splitter = new QSplitter(this);
    sidebar_ = new QListView(splitter);
    sidebar_->setModel(appList_);
    sidebar_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sidebar_->setMinimumWidth(220);
    workspace_ = new QStackedWidget(splitter);
    empty_ = new QLabel(workspace_);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    workspace_->insertWidget(emptyPage, empty_);
    allApps_ = rootTable(allAppsModel_, workspace_);
    workspace_->insertWidget(allAppsPage, allApps_);
    workspace_->insertWidget(appPage, makeAppPage());
    // Index 1 is the stack, the splitter's second child, so it takes the extra width when the
    // window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 1020});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    connect(sidebar_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    model_.setSelectedAppID(index.data(AppListModel::idRole).toString().toStdString());
            });
    connect(allApps_, &QTableView::activated, this, [this](const QModelIndex& index) {
        // The view shows the model without a sorting proxy, so its row number is the app's place
        // in `apps()`.
        model_.setSelectedAppID(model_.apps()[static_cast<size_t>(index.row())].id);
    });
    // Connected after the list model made its own connection, and Qt calls slots in that order: on
    // a change of apps the list resets first, which clears the sidebar's current row, and
    // `showSelection` then marks it again. The other way round the mark would be lost.
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::selectedAppID || field == F::apps) showSelection();
        if (field == F::cycles || field == F::selectedAppID) showCycle();
    });
    showSelection();
}

// Also sets `title_`, `cycle_` and `keywords_`, so it must run before the first `showSelection`.
QWidget* RootView::makeAppPage() {
    auto* page = new QWidget(workspace_);
    auto* layout = new QVBoxLayout(page);
    title_ = new QLabel(page);
    QFont titleFont = title_->font();
    // Scales the platform's own size: 10 points become 16.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    cycle_ = new QLabel(page);
    cycle_->setWordWrap(true);
    keywords_ = rootTable(keywordModel_, page);
    layout->addWidget(title_);
    layout->addWidget(cycle_);
    layout->addWidget(keywords_, 1);
    return page;
}

void RootView::showSelection() {
    const std::optional<std::string>& selected = model_.selectedAppID();
    const int row = selected ? appList_->rowOf(*selected) : -1;
    if (row >= 0 && sidebar_->currentIndex().row() != row) {
        // The view marks the row; the selection it reports back is the one already made.
        showingSelection_ = true;
        sidebar_->setCurrentIndex(appList_->index(row));
        showingSelection_ = false;
    }
    // Tested before the selection, so an id left selected after the last app is gone still leads
    // to the empty page.
    if (model_.apps().empty()) {
        empty_->setText(tr("No apps are tracked yet. Agents add apps through the MCP server "
                           "(vantor-lumo --mcp); they appear here as soon as they are stored."));
        workspace_->setCurrentIndex(emptyPage);
    } else if (!selected || *selected == AppModel::allApps) {
        // Having no selection leads here too, even with a single app, when the sidebar has no row
        // for all apps.
        workspace_->setCurrentIndex(allAppsPage);
    } else {
        const auto& apps = model_.apps();
        const auto app =
            std::find_if(apps.begin(), apps.end(), [&](const TrackedApp& a) { return a.id == *selected; });
        // An id that matches no app leaves the title blank.
        title_->setText(app == apps.end() ? QString() : QString::fromStdString(app->name));
        workspace_->setCurrentIndex(appPage);
    }
}

void RootView::showCycle() {
    const std::optional<Cycle> cycle = model_.selectedCycle();
    cycle_->setText(cycle ? QString::fromStdString(cycle->summary) : QString());
}

} // namespace lumo
