#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QKeyEvent;
class QWidget;

namespace lumo {

// Tiles that are buttons of their own standing in rows and columns (a grid of language tiles): one
// Tab stop, which comes back to the tile focused last; the arrow keys, Home and End (with Ctrl, the
// grid's ends) move between the tiles; screen readers meet the container as a table of them.
class TileGrid : public QObject {
    Q_OBJECT
public:
    // Makes `container`'s buttons a tile grid, named `name`, for as long as it lives; tiles added
    // later join it.
    static void install(QWidget& container, const QString& name);
    // The shown tiles of a tile grid in rows, top to bottom, each row left to right.
    static std::vector<std::vector<QWidget*>> rows(const QWidget& container);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TileGrid(QWidget& container);
    void adopt(QWidget& tile);
    // Only `current` (else the first tile) is a Tab stop; the others take the focus by click.
    void rove(QWidget* current);
    // The tile a key leads to from `tile`; null for a key the grid doesn't take.
    QWidget* moveFrom(QWidget& tile, const QKeyEvent& key) const;

    QWidget& container_;
    QPointer<QWidget> current_;
};

} // namespace lumo
