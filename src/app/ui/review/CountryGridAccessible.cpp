/*
 * Gives the painted tiles, which are not widgets, an accessible tree of their own. install()
 * registers a factory that makes one CountryGridAccessible for a grid, and that object makes a
 * child interface per tile index on demand. The children hold no tile data: they look up the
 * grid's current tiles by index on each call, so new data or a new layout needs no rebuilding
 * here. A press travels back through the grid's pick().
 */
#include "app/ui/review/CountryGridAccessible.h"

#include "app/ui/review/CountryGridView.h"

#include <QPointer>

namespace lumo {

namespace {

// One tile: a button named by its texts, selected while its country is in the detail pane.
class CountryTileAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CountryTileAccessible(CountryGridView& grid, int index) : grid_(&grid), index_(index) {}

    // False once the grid is destroyed or has fewer tiles than this index needs: with 5 tiles
    // left, the interface for index 7 stays registered but is invalid. tile() indexes without a
    // check, so its callers test this first.
    bool isValid() const override { return grid_ && index_ < static_cast<int>(grid_->tiles().size()); }
    // A tile has no QObject behind it, which is why these interfaces are registered and deleted by
    // hand.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_ ? QAccessible::queryAccessibleInterface(grid_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) return {};
        return QString::fromStdString(tile().face.accessibleText());
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Tile frames are in the grid's coordinates and Qt expects screen coordinates, so the corner
    // is mapped and the size kept.
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect local = tile().frame.toAlignedRect();
        return {grid_->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = tile().selected;
        state.invisible = !grid_->isVisible();
        return state;
    }
    // Qt reaches the action interface through this call. The cast matters: with two base classes,
    // the action part lies at another address than this object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) grid_->pick(QString::fromStdString(tile().face.code));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    const CountryGridView::PlacedTile& tile() const { return grid_->tiles()[static_cast<size_t>(index_)]; }

    QPointer<CountryGridView> grid_;
    int index_;
};

// Qt offers widgets of other classes to this factory too; a null result leaves them to the other
// factories.
QAccessibleInterface* countryGridAccessibleFactory(const QString& key, QObject* object) {
    if (key != QLatin1String(CountryGridView::staticMetaObject.className())) return nullptr;
    auto* grid = qobject_cast<CountryGridView*>(object);
    return grid ? new CountryGridAccessible(*grid) : nullptr;
}

} // namespace

CountryGridAccessible::CountryGridAccessible(CountryGridView& grid)
    : QAccessibleWidget(&grid, QAccessible::List, QObject::tr("Countries")) {}

// Qt's registry holds the tile interfaces and tiles_ only their ids, so they are deleted here
// along with the grid's own interface.
CountryGridAccessible::~CountryGridAccessible() {
    for (const QAccessible::Id id : tiles_)
        QAccessible::deleteAccessibleInterface(id);
}

// The static local runs its initialiser once, so repeated calls don't add the factory again.
void CountryGridAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(countryGridAccessibleFactory);
        return true;
    }();
    (void)installed;
}

CountryGridView& CountryGridAccessible::grid() const {
    return *static_cast<CountryGridView*>(widget());
}

int CountryGridAccessible::childCount() const {
    return static_cast<int>(grid().tiles().size());
}

// Fills tiles_ up to the index asked for, so that position and tile index stay equal: asking for 3
// when one exists makes 1, 2 and 3. Entries are kept when the grid shrinks and serve again if it
// grows.
QAccessibleInterface* CountryGridAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    while (static_cast<int>(tiles_.size()) <= index)
        tiles_.push_back(QAccessible::registerAccessibleInterface(
            new CountryTileAccessible(grid(), static_cast<int>(tiles_.size()))));
    return QAccessible::accessibleInterface(tiles_[static_cast<size_t>(index)]);
}

// Looks only through the interfaces made so far; an interface that is not among them gives -1.
int CountryGridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (QAccessible::accessibleInterface(tiles_[i]) == child) return static_cast<int>(i);
    return -1;
}

// Takes screen coordinates. A point on a caption or in a gap between tiles belongs to no child.
QAccessibleInterface* CountryGridAccessible::childAt(int x, int y) const {
    const QPointF local = grid().mapFromGlobal(QPoint(x, y));
    const auto& tiles = grid().tiles();
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].frame.contains(local)) return child(static_cast<int>(i));
    return nullptr;
}

} // namespace lumo
