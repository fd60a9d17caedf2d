#pragma once

#include "app/ui/components/PaintedItems.h"

#include <QListView>

namespace lumo {

class AllAppsListModel;

// The all-apps table's rows as buttons: a click, Return, Space or a screen reader's press on a row
// opens its app. A screen reader hears each row by the app's name, then every cell it paints.
class AllAppsListView : public QListView, public PaintedItems {
    Q_OBJECT
public:
    explicit AllAppsListView(AllAppsListModel& rows, QWidget* parent = nullptr);

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    void pressPaintedItem(int index) override;

Q_SIGNALS:
    void opened(const QString& appID);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open(const QModelIndex& index);

    AllAppsListModel& rows_;
};

} // namespace lumo
