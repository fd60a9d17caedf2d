#pragma once

#include <QAbstractTableModel>

namespace lumo {

class AppModel;

// The all-apps table: each tracked app with its keyword counts, listing score and cycle.
class AllAppsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { name, tracked, top10, up, down, score, cycle, columns };

    explicit AllAppsTableModel(AppModel& model, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    AppModel& model_;
};

} // namespace lumo
