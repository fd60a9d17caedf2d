#pragma once

#include "app/ui/components/PaintedItems.h"

#include <QStringList>
#include <QWidget>

namespace lumo {

// Short texts as outlined chips that wrap like words, painted in one widget; screen readers meet it
// as a list of its chips.
class FlowChips : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit FlowChips(QStringList items, QWidget* parent = nullptr);
    const QStringList& items() const { return items_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int paintedItemCount() const override { return static_cast<int>(items_.size()); }
    Item paintedItem(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QSize> chipSizes() const;

    QStringList items_;
};

} // namespace lumo
