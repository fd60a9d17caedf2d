#pragma once

#include "app/model/BoardSummaryTexts.h"

#include <QWidget>
#include <vector>

namespace lumo {

// The summary's countries, one painted row each (code, name, change and score meter): a widget per
// row was most of what the languages step cost to show.
class SummaryCountryRows : public QWidget {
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

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int rowHeight() const;
    int rowsHeight() const;

    std::vector<BoardSummaryTexts::CountryRow> rows_;
};

} // namespace lumo
