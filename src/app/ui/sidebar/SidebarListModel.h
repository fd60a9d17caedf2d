#pragma once

#include "app/model/sidebar/SidebarRows.h"

#include <QAbstractListModel>
#include <vector>

namespace lumo {

class AppModel;

// The sidebar's rows (model/view, so hundreds of apps cost one widget): "All apps", then each
// group's header and entries. Rebuilt when the apps, products, downloads, stars, agent activity or
// search change; the activity dots are looked at again every 5 s.
class SidebarListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int rowRole = Qt::UserRole + 1; // index into rows()
    static constexpr int idRole = Qt::UserRole + 2;

    explicit SidebarListModel(AppModel& model, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const std::vector<SidebarRow>& rows() const { return rows_; }
    // The row of a selection id, or -1.
    int rowOf(const std::string& id) const;
    // The agent call that lights the row's dot, as of the last look at the activity.
    const std::optional<AgentActivity>& liveCall(int row) const { return calls_[static_cast<size_t>(row)]; }
    bool hasLiveCalls() const;
    void rebuild();
    // Looks at the activity again (every 5 s, and when it changes).
    void refreshDots();

Q_SIGNALS:
    void dotsChanged();

private:
    AppModel& model_;
    std::vector<SidebarRow> rows_;
    std::vector<std::optional<AgentActivity>> calls_;
};

} // namespace lumo
