#pragma once

#include <QAbstractListModel>
#include <string>

namespace lumo {

class AppModel;

// The sidebar's rows: "All apps" (with two or more apps), then the tracked apps by name.
class AppListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int idRole = Qt::UserRole + 1;

    explicit AppListModel(AppModel& model, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The row of an app id, or -1.
    int rowOf(const std::string& id) const;

private:
    bool showsAllApps() const;

    AppModel& model_;
};

} // namespace lumo
