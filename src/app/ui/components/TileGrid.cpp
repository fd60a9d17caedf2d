/*
 * Makes the buttons directly inside a container work as a table of tiles, with arrow keys between
 * them and a single Tab stop. One object filters the events of the container and of its tiles: the
 * container's events adopt new tiles and choose the stop again, while a tile's events move the
 * stop or the focus. Rows are worked out from the tiles' geometry whenever they are needed, so no
 * stored layout can go stale.
 */
#include "app/ui/components/TileGrid.h"

#include "app/ui/components/Accessibility.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>

namespace lumo {

namespace {

bool tileGridTakes(const QObject* object) {
    const auto* button = qobject_cast<const QAbstractButton*>(object);
    return button && !button->isWindow();
}

// The tile in `row` whose middle stands nearest `x`.
QWidget* tileGridNearest(const std::vector<QWidget*>& row, int x) {
    // The row must not be empty. On a tie the first tile wins: from x = 150, middles at 100 and
    // 200 give the one at 100.
    const auto distance = [x](const QWidget* tile) { return std::abs(tile->geometry().center().x() - x); };
    return *std::min_element(row.begin(), row.end(),
                             [&](const QWidget* a, const QWidget* b) { return distance(a) < distance(b); });
}

} // namespace

// The container is the parent, so it deletes the grid with itself.
TileGrid::TileGrid(QWidget& container) : QObject(&container), container_(container) {
    container.installEventFilter(this);
    for (QObject* child : container.children())
        if (tileGridTakes(child)) adopt(*static_cast<QWidget*>(child));
    rove(nullptr);
}

void TileGrid::install(QWidget& container, const QString& name) {
    // Makes a second install do nothing. Looking at direct children alone keeps a grid in a nested
    // container from counting.
    if (container.findChild<TileGrid*>(QString(), Qt::FindDirectChildrenOnly)) return;
    Accessibility::makeTileTable(container, name);
    new TileGrid(container);
}

std::vector<std::vector<QWidget*>> TileGrid::rows(const QWidget& container) {
    std::vector<QWidget*> tiles;
    // Visibility is asked relative to the container, so the rows are right before the window is
    // shown.
    for (QObject* child : container.children())
        if (tileGridTakes(child) && static_cast<QWidget*>(child)->isVisibleTo(&container))
            tiles.push_back(static_cast<QWidget*>(child));
    std::sort(tiles.begin(), tiles.end(), [](const QWidget* a, const QWidget* b) {
        const QPoint at = a->geometry().topLeft();
        const QPoint other = b->geometry().topLeft();
        return at.y() != other.y() ? at.y() < other.y() : at.x() < other.x();
    });
    std::vector<std::vector<QWidget*>> lines;
    for (QWidget* tile : tiles) {
        // A row is tiles with exactly the same top: tops of 0, 0 and 120 give two rows, and a tile
        // one pixel lower would start its own.
        if (lines.empty() || lines.back().front()->geometry().top() != tile->geometry().top()) lines.emplace_back();
        lines.back().push_back(tile);
    }
    return lines;
}

void TileGrid::adopt(QWidget& tile) {
    tile.installEventFilter(this);
    Accessibility::makeTile(tile);
}

// Given no tile, it keeps the current one while that is visible and otherwise falls back to the
// first.
void TileGrid::rove(QWidget* current) {
    const auto lines = rows(container_);
    if (!current) current = current_ && current_->isVisibleTo(&container_) ? current_.data() : nullptr;
    if (!current && !lines.empty()) current = lines.front().front();
    current_ = current;
    // Tab reaches the current tile alone; the others still take focus by click, which makes them
    // current through FocusIn.
    for (QObject* child : container_.children())
        if (tileGridTakes(child))
            static_cast<QWidget*>(child)->setFocusPolicy(child == current ? Qt::StrongFocus : Qt::ClickFocus);
}

// The three answers differ for eventFilter(): another tile to move to, the same tile when the key
// has nowhere to go, and null for a key the grid doesn't handle.
QWidget* TileGrid::moveFrom(QWidget& tile, const QKeyEvent& key) const {
    const auto lines = rows(container_);
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const auto& row = lines[line];
        const auto at = std::find(row.begin(), row.end(), &tile);
        if (at == row.end()) continue;
        const bool control = key.modifiers() & Qt::ControlModifier;
        const int x = tile.geometry().center().x();
        switch (key.key()) {
        case Qt::Key_Right:
            return at + 1 != row.end() ? *(at + 1) : &tile;
        case Qt::Key_Left:
            return at != row.begin() ? *(at - 1) : &tile;
        case Qt::Key_Down:
            return line + 1 < lines.size() ? tileGridNearest(lines[line + 1], x) : &tile;
        case Qt::Key_Up:
            return line > 0 ? tileGridNearest(lines[line - 1], x) : &tile;
        case Qt::Key_Home:
            return control ? lines.front().front() : row.front();
        case Qt::Key_End:
            return control ? lines.back().back() : row.back();
        default:
            return nullptr;
        }
    }
    return nullptr;
}

bool TileGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &container_) {
        // Polished once made whole, so a new tile is known by its class by then.
        if (event->type() == QEvent::ChildPolished || event->type() == QEvent::ChildRemoved) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            // A removed child may already be partly destroyed, so its class is asked about only
            // when it was polished.
            if (event->type() == QEvent::ChildPolished && tileGridTakes(child)) adopt(*static_cast<QWidget*>(child));
            rove(nullptr);
        }
        // Tiles may have been moved, shown or hidden by now, so the Tab stop is chosen again.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) rove(nullptr);
        return false;
    }
    // The filter is installed on the container and on adopted tiles alone, so anything else
    // arriving here is a widget.
    auto* tile = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) rove(tile);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* next = moveFrom(*tile, *key)) {
            if (next != tile) next->setFocus(Qt::OtherFocusReason);
            // The key is consumed at an edge too, or the button's own arrow-key handling would
            // move the focus.
            return true;
        }
    }
    return false;
}

} // namespace lumo
