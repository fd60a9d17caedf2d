#pragma once

#include <QStyledItemDelegate>
#include <array>

namespace lumo {

struct DraftListEntry;

// Paints a draft as one row of four columns (English, the translation, what it means, the second
// opinion). Texts wrap to show all they say; a row is as tall as its tallest cell. The current
// row's translation is a selectable label, so a part of it can be copied.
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
    // Where the translation stands in a row.
    static QRect translationBox(const QRect& row);

    explicit DraftListDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace lumo
