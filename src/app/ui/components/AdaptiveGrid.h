#pragma once

#include <QLayout>
#include <QList>
#include <map>
#include <optional>

namespace lumo {

// Cards in as many columns as fit at their least width, each column then widened to share the
// line, up to the most width when there is one (the spare room stays at the trailing end). Cells
// are aligned to the top; a row is as tall as its tallest cell at the column width.
class AdaptiveGrid : public QLayout {
    Q_OBJECT
public:
    AdaptiveGrid(int minimumColumn, std::optional<int> maximumColumn, int columnSpacing, int rowSpacing,
                 QWidget* parent = nullptr);
    ~AdaptiveGrid() override;

    struct Columns {
        int count;
        int width;
        bool operator==(const Columns&) const = default;
    };
    // The columns of a line `width` wide: at least one, however narrow the line.
    Columns columnsFor(int width) const;
    int columnCount() const { return columnsFor(contentsRect().width()).count; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    // Lays the cells out in `rect` when `apply`; returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    int minimumColumn_;
    std::optional<int> maximumColumn_;
    int columnSpacing_;
    int rowSpacing_;
    QList<QLayoutItem*> items_;
    // The last widths asked for and their heights: one layout pass asks several times, and every
    // answer measures every card's wrapped text.
    mutable std::map<int, int> heights_;
};

} // namespace lumo
