#pragma once

#include "app/ui/components/PaintedItems.h"

#include <QListView>

namespace lumo {

class AppModel;
class SidebarListModel;

// The sidebar's list as assistive technology hears it: group titles as headings, and each row as
// one item named by its short name, with its first-time downloads, its star and an agent at work on
// it as its description, selected while shown. Pressing an item selects it; an app the workspace
// knows offers "Star" or "Unstar", as its context menu does.
class SidebarListView : public QListView, public PaintedItems {
    Q_OBJECT
public:
    SidebarListView(AppModel& model, SidebarListModel& rows, QWidget* parent = nullptr);

    int paintedItemCount() const override;
    Item paintedItem(int index) const override;
    void pressPaintedItem(int index) override;
    void actOnPaintedItem(int index, const QString& action) override;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    AppModel& model_;
    SidebarListModel& rows_;
};

} // namespace lumo
