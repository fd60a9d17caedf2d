#pragma once

#include <QLayout>
#include <QList>
#include <optional>
#include <vector>

namespace lumo {

// Chips laid out like words in a paragraph: left to right, a new line when the next one does not
// fit. Every item keeps its ideal size (its size hint); an item wider than the line stands alone
// at the start of its line and overflows it. `spacing` is the gap both along a line and between
// lines; items of a line share its top edge.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    // The width asked for when nobody offers one.
    static constexpr int unproposedWidth = 600;

    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The size wanted for the items' ideal sizes in a line of `width` (600 without one): always the
    // full width, as tall as the lines.
    static QSize sizeThatFits(const std::vector<QSize>& items, std::optional<int> width, int spacing);
    // The top-left corner of each item inside `bounds`.
    static std::vector<QPoint> positions(const std::vector<QSize>& items, const QRect& bounds, int spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    std::vector<QSize> idealSizes() const;

    int gap_;
    QList<QLayoutItem*> items_;
};

} // namespace lumo
