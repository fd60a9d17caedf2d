#pragma once

#include "app/model/BoardSummaryTexts.h"
#include "app/ui/components/PaintedItems.h"

#include <QWidget>
#include <vector>

namespace lumo {

// The summary's countries, one painted row each (code, name, change and score meter): a widget per
// row was most of what the languages step cost to show. A screen reader meets each row as an item.
class SummaryCountryRows : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit SummaryCountryRows(QWidget* parent = nullptr);

    void showRows(std::vector<BoardSummaryTexts::CountryRow> rows);
    const std::vector<BoardSummaryTexts::CountryRow>& rows() const { return rows_; }

    // Where a row's parts are, in this widget's coordinates; empty where the row has none.
    QRect rowRect(std::size_t row) const;
    QRect changeRect(std::size_t row) const;
    QRect meterRect(std::size_t row) const;
    // The tooltip at a point: a change's or a score's; empty elsewhere.
    QString toolTipAt(const QPoint& point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int paintedItemCount() const override { return static_cast<int>(rows_.size()); }
    Item paintedItem(int index) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    int rowsHeight() const;

    std::vector<BoardSummaryTexts::CountryRow> rows_;
};

} // namespace lumo
