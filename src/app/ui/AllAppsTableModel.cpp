/*
 * Serves AppModel's apps to a table view, one row per app in the order of `apps()`, and keeps no
 * copy: a cell is looked up when a view asks for it. Stats, scores and cycles are found by app id,
 * so a row can stand while some of them are still absent. The constructor turns AppModel's
 * `changed` signal into the notices that make views read again.
 */
#include "app/ui/AllAppsTableModel.h"

#include "app/model/AppModel.h"

namespace lumo {

AllAppsTableModel::AllAppsTableModel(AppModel& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model) {
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::apps) {
            // Nothing goes between the two calls because no rows are held here; the pair only
            // makes views drop their indexes and count the rows anew.
            beginResetModel();
            endResetModel();
        } else if (field == F::appStats || field == F::appScores || field == F::cycles) {
            // The same rows with new values, so views keep their selection and scroll position.
            // With no rows the last index would be row -1, which is invalid.
            if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
        }
    });
}

int AllAppsTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(model_.apps().size());
}

int AllAppsTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Column::columns;
}

QVariant AllAppsTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TrackedApp& app = model_.apps()[static_cast<size_t>(index.row())];
    // The name and cycle columns fall through to the next check and get no alignment of their own,
    // which leaves them to the view's default.
    if (role == Qt::TextAlignmentRole && index.column() != name && index.column() != cycle)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const auto stats = model_.appStats().find(app.id);
    // Takes the field to read as a pointer to member, so the four count columns share one look-up.
    // An app without stats gives an empty cell, not a 0 that would read as a real count.
    const auto count = [&](int64_t AppStats::*member) -> QVariant {
        if (stats == model_.appStats().end()) return {};
        return QVariant::fromValue(static_cast<qlonglong>(stats->second.*member));
    };
    switch (index.column()) {
    case name:
        return QString::fromStdString(app.name);
    case tracked:
        return count(&AppStats::tracked);
    case top10:
        return count(&AppStats::top10);
    case up:
        return count(&AppStats::up);
    case down:
        return count(&AppStats::down);
    case score: {
        const auto found = model_.appScores().find(app.id);
        return found == model_.appScores().end() ? QVariant()
                                                 : QVariant::fromValue(static_cast<qlonglong>(found->second));
    }
    case cycle: {
        const auto found = model_.cycles().find(app.id);
        return found == model_.cycles().end() ? QVariant() : QString::fromStdString(found->second.summary);
    }
    default:
        return {};
    }
}

QVariant AllAppsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case name:
        return tr("App");
    case tracked:
        return tr("Keywords");
    case top10:
        return tr("Top 10");
    case up:
        return tr("Up");
    case down:
        return tr("Down");
    case score:
        return tr("Score");
    case cycle:
        return tr("Where it stands");
    default:
        return {};
    }
}

} // namespace lumo
