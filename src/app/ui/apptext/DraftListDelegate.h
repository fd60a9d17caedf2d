#pragma once

#include <QStyledItemDelegate>
#include <array>

namespace lumo {

struct DraftListEntry;

// Paints a draft as one row of four columns (English, the translation, what it means, the second
// opinion). Texts take up to two lines; a row is as tall as its tallest cell.
class DraftListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int columnSpacing = 14;
    static constexpr int rowSpacing = 6;

    // The x and width of each column across `width`.
    struct Column {
        int x;
        int width;
    };
    static std::array<Column, 4> columns(int width);
    static int rowHeight(const DraftListEntry& entry, int width);

    explicit DraftListDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace lumo
