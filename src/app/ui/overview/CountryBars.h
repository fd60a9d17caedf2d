#pragma once

#include "app/ui/components/PaintedItems.h"
#include "pricing/ReleaseImpact.h"

#include <QWidget>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lumo {

// Countries as rows of a grey before bar and a coloured after bar on one scale, with the counts and
// the change; hovering a row tells its sales. Painted as one view, however many rows it holds;
// screen readers meet each row as an item with its texts and its sales.
class CountryBars : public QWidget, public PaintedItems {
    Q_OBJECT
public:
    explicit CountryBars(QWidget* parent = nullptr);
    void show(std::vector<CountryImpact> rows, int64_t scale, std::set<std::string> newCountries,
              std::map<std::string, std::string> reasons);
    size_t rowCount() const { return rows_.size(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    int paintedItemCount() const override { return static_cast<int>(rows_.size()); }
    Item paintedItem(int index) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int columns(int width) const;
    int rowHeight(size_t index) const;
    int lineHeight(int line, int perColumn) const;
    QRect rowRect(size_t index, int width) const;
    void paintRow(QPainter& painter, const CountryImpact& row, const QRect& rect) const;

    std::vector<CountryImpact> rows_;
    int64_t scale_ = 1;
    std::set<std::string> newCountries_;
    std::map<std::string, std::string> reasons_;
    std::vector<QString> names_;
};

} // namespace lumo
