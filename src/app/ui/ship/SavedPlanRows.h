#pragma once

#include "app/ui/components/PaintedItems.h"

#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace lumo {

struct SavedPricePlan;

// The price plans saved on the pricing step, painted by one widget as one card per plan: its
// product, how many countries it moves and how the upload treats prices changed since.
// A screen reader meets each plan as an item.
class SavedPlanRows : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit SavedPlanRows(QWidget* parent = nullptr);
    void setPlans(const std::map<std::string, SavedPricePlan>& plans);
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString title(int row) const { return rows_.at(static_cast<size_t>(row)).title; }
    QString pill(int row) const { return rows_.at(static_cast<size_t>(row)).pill; }
    QString text(int row) const { return rows_.at(static_cast<size_t>(row)).text; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int paintedItemCount() const override { return rowCount(); }
    Item paintedItem(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QString title;
        QString pill;
        QString text;
        bool operator==(const Row&) const = default;
    };
    int cardHeight(const Row& row, int width) const;
    int rowTop(int row) const;
    void paintRow(QPainter& painter, const Row& row, const QRect& inner) const;

    std::vector<Row> rows_;
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};

} // namespace lumo
