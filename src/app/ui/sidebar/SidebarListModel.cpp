/*
 * Turns the portfolio, the sidebar entries and the search query into a flat list of rows, and
 * keeps beside it which rows have a live call. rows_ and calls_ run in parallel: same length, same
 * index. A changed set of rows goes through rebuild and a model reset, while a change of calls
 * goes through refreshDots, which repaints without touching the selection.
 */
#include "app/ui/sidebar/SidebarListModel.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/sync/VantorSync.h"
#include "app/ui/components/AppIcon.h"

#include <QTimer>
#include <algorithm>

namespace lumo {

SidebarListModel::SidebarListModel(AppModel& model, QObject* parent) : QAbstractListModel(parent), model_(model) {
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::apps || field == F::downloads30 || field == F::sidebarQuery) rebuild();
        if (field == F::activity) refreshDots();
    });
    connect(&model_.vantor(), &VantorSync::changed, this, &SidebarListModel::rebuild);
    connect(&IconCache::shared(), &IconCache::loaded, this, [this] {
        if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    });
    // Whether a call counts as live is worked out from the current time too, so it is checked
    // again every 5 seconds even when no activity is reported.
    auto* dots = new QTimer(this);
    connect(dots, &QTimer::timeout, this, &SidebarListModel::refreshDots);
    dots->start(5000);
    rebuild();
}

// Equal rows return before the reset, because a reset would cost the view its current row each
// time a signal arrives without a visible change.
void SidebarListModel::rebuild() {
    std::vector<SidebarRow> rows = SidebarRows::build(model_.portfolio().apps(), model_.sidebarEntries(), model_.portfolio().sidebarQuery());
    if (rows.size() == rows_.size() &&
        std::equal(rows.begin(), rows.end(), rows_.begin(), [](const SidebarRow& a, const SidebarRow& b) {
            return a.kind == b.kind && a.group == b.group && a.entry == b.entry && a.app == b.app;
        }))
        return;
    beginResetModel();
    rows_ = std::move(rows);
    // Sized before the reset ends, as views may ask for a row's call as soon as they hear of it;
    // refreshDots then fills in the real values.
    calls_.assign(rows_.size(), std::nullopt);
    endResetModel();
    refreshDots();
    for (const SidebarRow& row : rows_) {
        if (row.kind != SidebarRow::Kind::entry) continue;
        const auto url = row.app && row.app->iconURL ? row.app->iconURL : row.entry.iconURL;
        // The callback is empty because the result is picked up elsewhere: the cache's loaded
        // signal repaints the rows, and the delegate reads the icon from the cache.
        IconCache::shared().icon(url, this, [](std::optional<IconCache::Icon>) {});
    }
}

void SidebarListModel::refreshDots() {
    const double now = model_.schedule().now();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SidebarRow& row = rows_[i];
        calls_[i] = row.kind == SidebarRow::Kind::entry && row.app
                        ? SidebarRows::liveCall(model_.portfolio().activity(), row.app->id, now)
                        : std::nullopt;
    }
    // With no rows the last index would be -1, so nothing is emitted; dotsChanged still goes out,
    // letting the listener stop its pulse.
    if (!rows_.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    Q_EMIT dotsChanged();
}

bool SidebarListModel::hasLiveCalls() const {
    return std::any_of(calls_.begin(), calls_.end(), [](const auto& call) { return call.has_value(); });
}

int SidebarListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SidebarRow& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case rowRole:
        return index.row();
    case idRole:
        return QString::fromStdString(row.selectionID());
    case Qt::DisplayRole:
        if (row.kind == SidebarRow::Kind::allApps) return tr("All apps");
        if (row.kind == SidebarRow::Kind::header) return QString::fromUtf8(SidebarRows::groupTitle(row.group).data());
        // The row shows the short name, and the tooltip below gives the full one.
        return QString::fromStdString(shortAppName(row.entry.name));
    case Qt::ToolTipRole:
        if (row.kind == SidebarRow::Kind::header)
            return QString::fromStdString(SidebarRows::groupExplanation(row.group));
        if (row.kind == SidebarRow::Kind::entry) return QString::fromStdString(row.entry.name);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags SidebarListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // A group title is no place to stand: a click on it keeps the selection, and the arrow keys
    // step over it (it still shows its tooltip).
    if (rows_[static_cast<size_t>(index.row())].kind == SidebarRow::Kind::header) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Headers are passed over, as they cannot be selected. The result is -1 when the id is not among
// the rows, for instance while the search hides it.
int SidebarListModel::rowOf(const std::string& id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind != SidebarRow::Kind::header && rows_[i].selectionID() == id) return static_cast<int>(i);
    return -1;
}


} // namespace lumo
