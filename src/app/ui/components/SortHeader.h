#pragma once

#include "app/model/TableSort.h"
#include "app/ui/components/ActionButton.h"

#include <QAbstractButton>
#include <QString>
#include <functional>

class QPainter;

namespace lumo {

// The two-way binding of a table's sort: read to draw, written on a click.
struct SortBinding {
    std::function<TableSort()> get;
    std::function<void(const TableSort&)> set;
};

// The clickable header of one sortable column: its title in the caption style (text colour when
// active, secondary otherwise) with an arrow on the active column.
class SortHeader : public QAbstractButton {
    Q_OBJECT
public:
    SortHeader(const QString& title, std::string key, bool numeric, SortBinding sort, Qt::Alignment alignment,
               QWidget* parent = nullptr);
    bool isActive() const;
    QSize sizeHint() const override;
    // The title in caps and, on the active column, the direction arrow; shared with the header of
    // painted tables so both look alike.
    static void paintTitle(QPainter& painter, const QRect& box, const QString& title, bool active,
                           bool ascending, Qt::Alignment alignment);
    // The width the title and its arrow take.
    static int titleWidth(const QString& title);
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshAccessibility();

    QString title_;
    std::string key_;
    bool numeric_;
    SortBinding sort_;
    Qt::Alignment alignment_;
};

// "Reset", the kit's link in the caption font, shown only while the sort differs from the table's
// default.
class SortReset : public LinkButton {
    Q_OBJECT
public:
    SortReset(SortBinding sort, TableSort defaultSort, const QString& defaultName, QWidget* parent = nullptr);
    // Shows or hides the link after the sort changed.
    void refresh();

private:
    SortBinding sort_;
    TableSort default_;
};

} // namespace lumo
