/*
 * Lists the tracked apps straight from AppModel, with an extra first row once there are two or
 * more, and resets whenever the apps change, since that can also add or remove the extra row.
 */
#include "app/ui/AppListModel.h"

#include "app/model/AppModel.h"

namespace lumo {

AppListModel::AppListModel(AppModel& model, QObject* parent) : QAbstractListModel(parent), model_(model) {
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field != AppModel::Field::apps) return;
        beginResetModel();
        endResetModel();
    });
}

bool AppListModel::showsAllApps() const {
    return model_.apps().size() >= 2;
}

int AppListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // One app gives one row, two apps give three.
    return static_cast<int>(model_.apps().size()) + (showsAllApps() ? 1 : 0);
}

QVariant AppListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // With the extra row shown, row 1 is `apps()[0]`; without it, row 0 is.
    const int offset = showsAllApps() ? 1 : 0;
    if (index.row() < offset) {
        if (role == Qt::DisplayRole) return tr("All apps");
        if (role == idRole) return QString::fromUtf8(AppModel::allApps);
        return {};
    }
    const TrackedApp& app = model_.apps()[static_cast<size_t>(index.row() - offset)];
    if (role == Qt::DisplayRole) return QString::fromStdString(app.name);
    if (role == idRole) return QString::fromStdString(app.id);
    return {};
}

// Searches through `data`, so the shift by the extra row is already counted and
// `AppModel::allApps` finds row 0 while that row is shown.
int AppListModel::rowOf(const std::string& id) const {
    const QString wanted = QString::fromStdString(id);
    for (int row = 0; row < rowCount(); ++row)
        if (data(index(row), idRole).toString() == wanted) return row;
    return -1;
}

} // namespace lumo
