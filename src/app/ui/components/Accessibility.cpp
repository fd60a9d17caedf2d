/*
 * Decides what assistive technology hears of a widget from dynamic properties kept on that widget.
 * The public functions write those properties, mostly through accessibilityMark, whose first call
 * also registers a factory with Qt. From then on a widget carrying such a property gets a
 * KitWidgetAccessible when Qt asks for its interface, and an interface Qt made earlier is deleted
 * so that the next query comes to the factory. The interface caches nothing: names, states and
 * grid positions are worked out from the widget at each question. Setters that change a state
 * later also send Qt an event, provided accessibility is active.
 */
#include "app/ui/components/Accessibility.h"

#include "app/ui/components/AccessibleCellTable.h"
#include "app/ui/components/FocusOutline.h"
#include "app/ui/components/HeadedGrid.h"
#include "app/ui/components/HeadedGridKeys.h"
#include "app/ui/components/TileGrid.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <algorithm>

namespace lumo {

namespace {

// What the kit's interface reads, kept on the widget itself so that it outlives any interface.
constexpr const char* accessibilityRole = "lumoAccessibleRole";
constexpr const char* accessibilityOneElement = "lumoAccessibleOneElement";
constexpr const char* accessibilityDecorative = "lumoAccessibleDecorative";
// Has three readings: absent leaves the widget without a selected state, false makes it selectable
// but not selected, true makes it selected.
constexpr const char* accessibilitySelected = "lumoAccessibleSelected";
constexpr const char* accessibilityValue = "lumoAccessibleValue";
constexpr const char* accessibilityPicker = "lumoAccessiblePicker";
constexpr const char* accessibilityExpanded = "lumoAccessibleExpanded"; // absent, or open or not
constexpr const char* accessibilityTileTable = "lumoAccessibleTileTable";
constexpr const char* accessibilityTile = "lumoAccessibleTile";
constexpr const char* accessibilityHeadedTable = "lumoAccessibleHeadedTable";
constexpr const char* accessibilityHeadedCell = "lumoAccessibleHeadedCell";

// An absent property reads as false here, whereas kitWidgetAccessible looks only at presence: a
// flag explicitly set to false still brings the kit's interface but switches nothing on in it.
bool accessibilityFlag(const QWidget& widget, const char* name) {
    return widget.property(name).toBool();
}

// The kit's interface of a widget given one of the states above; any other widget keeps Qt's. A
// tile grid is a table of its tiles, and each tile a cell of it; a headed grid (HeadedGrid) is a
// table of its cells, each heard with its row's and its column's header.
class KitWidgetAccessible : public QAccessibleWidget,
                            public AccessibleCellTable,
                            public QAccessibleTableCellInterface {
public:
    explicit KitWidgetAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    // The caller gets a void pointer and reads it as the interface it asked for, so each case must
    // cast to that exact base first: with several bases, each lies at its own offset in the
    // object, and a bare `this` would point at the wrong one.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface && (tileTable() || headedTable()))
            return static_cast<QAccessibleTableInterface*>(this);
        // The tile or cell mark alone is not enough: place() must also find the widget in a parent
        // marked as a table. A tile outside such a grid is therefore heard as an ordinary widget.
        if (type == QAccessible::TableCellInterface && place())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* cellAt(int row, int column) const override {
        if (headedTable()) return interfaceOf(HeadedGrid::cell(*widget(), row, column));
        // Rows of tiles may differ in length, so the column is checked against its own row. With
        // rows of 3, 3 and 1 tiles, columnCount() is 3 and rowCount() is 3, yet cellAt(2, 1) is
        // null because row 2 has a single tile. The signed checks come first, as a negative index
        // cast to size_t would become huge.
        const auto lines = TileGrid::rows(*widget());
        if (row < 0 || column < 0 || row >= static_cast<int>(lines.size()) ||
            column >= static_cast<int>(lines[static_cast<size_t>(row)].size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(lines[static_cast<size_t>(row)][static_cast<size_t>(column)]);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    // A tile grid has no headers, so its columns and rows give an empty description; a headed grid
    // answers with the accessible name of the header, or empty where there is none.
    QString columnDescription(int column) const override {
        return headedTable() ? textOf(HeadedGrid::columnHeader(*widget(), column)) : QString();
    }
    QString rowDescription(int row) const override {
        return headedTable() ? textOf(HeadedGrid::rowHeader(*widget(), row)) : QString();
    }
    // The widest row decides for a tile grid, and a grid without rows has 0 columns.
    int columnCount() const override {
        if (headedTable()) return HeadedGrid::columnCount(*widget());
        size_t most = 0;
        for (const auto& line : TileGrid::rows(*widget()))
            most = std::max(most, line.size());
        return static_cast<int>(most);
    }
    int rowCount() const override {
        if (headedTable()) return HeadedGrid::rowCount(*widget());
        return static_cast<int>(TileGrid::rows(*widget()).size());
    }

    bool isSelected() const override { return false; }
    // Both header lookups share headerCells, which passes the cell's row and column; each lambda
    // uses the one it needs and ignores the other.
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        return headerCells(
            [](const QWidget& grid, int, int column) { return HeadedGrid::columnHeader(grid, column); });
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        return headerCells(
            [](const QWidget& grid, int row, int) { return HeadedGrid::rowHeader(grid, row); });
    }
    // The position is searched for at each call rather than stored, so it follows the grid when
    // its rows change; -1 stands for a widget that is in no marked grid.
    int columnIndex() const override { return place() ? place()->second : -1; }
    int rowIndex() const override { return place() ? place()->first : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // place() accepts a widget only when its direct parent is the marked grid, so the parent's
    // interface is the table. A wrapper widget put between a cell and its grid would break both.
    QAccessibleInterface* table() const override { return parent(); }

    // The order matters. A table mark wins over a written role, and a written role wins over the
    // widget's kind, which is what lets setRole have a button heard as a radio button. The kind is
    // the fallback for widgets marked for some other reason, such as a label with a value.
    QAccessible::Role role() const override {
        if (tileTable() || headedTable()) return QAccessible::Table;
        if (const QVariant role = widget()->property(accessibilityRole); role.isValid())
            return static_cast<QAccessible::Role>(role.toInt());
        if (button()) return QAccessible::Button;
        if (picker()) return QAccessible::ComboBox;
        if (qobject_cast<const QLabel*>(widget())) return QAccessible::StaticText;
        return QAccessibleWidget::role();
    }

    QString text(QAccessible::Text kind) const override {
        if (decorative()) return {};
        if (kind == QAccessible::Value)
            return picker() ? picker()->currentText() : widget()->property(accessibilityValue).toString();
        if (kind == QAccessible::Description) return withStateWords(description());
        // An accessible name set on the widget outranks all that follows. The cases below serve
        // unnamed widgets, and one element comes before button so that a button composed of child
        // widgets is named by their texts.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        if (oneElement()) return Accessibility::childrenText(*widget());
        // The ampersand marks a keyboard mnemonic and is not part of the words: "&Open" is heard
        // as "Open". The removal works on a copy, so the button's own text stays as it is.
        if (const QAbstractButton* shown = button()) return QString(shown->text()).remove(QLatin1Char('&'));
        if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        return QAccessibleWidget::text(kind);
    }

    // A description set on the widget comes first in each case; gathered children's descriptions
    // and a picker's current choice are used only while that one is empty.
    QString description() const {
        if (oneElement() && widget()->accessibleDescription().isEmpty())
            return Accessibility::childrenDescription(*widget());
        // This Qt passes no value on to the desktop's screen readers: the choice is the description.
        if (picker() && widget()->accessibleDescription().isEmpty()) return picker()->currentText();
        return QAccessibleWidget::text(QAccessible::Description);
    }

    // This Qt's bridge carries no change of these states to the desktop's screen readers, but it
    // carries a change of description: the description says them too.
    QString withStateWords(const QString& description) const {
        // A widget described as "Price", selected and closed, gives "Price, selected, collapsed".
        // Not being selected adds no word, while being closed does, because expanded false still
        // tells that the widget can open; an absent expanded state adds nothing.
        QStringList words;
        if (!description.isEmpty()) words << description;
        if (widget()->property(accessibilitySelected).toBool()) words << QObject::tr("selected");
        if (const QVariant expanded = widget()->property(accessibilityExpanded); expanded.isValid())
            words << (expanded.toBool() ? QObject::tr("expanded") : QObject::tr("collapsed"));
        return words.join(QStringLiteral(", "));
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (decorative()) state.invisible = true;
        // Presence makes the widget selectable and the value makes it selected, so
        // setSelected(false) still tells a listener that the widget is one of several choices. The
        // expanded state below works in the same way.
        if (const QVariant selected = widget()->property(accessibilitySelected); selected.isValid()) {
            state.selectable = true;
            state.selected = selected.toBool();
        }
        if (const QAbstractButton* shown = button()) {
            state.pressed = shown->isDown();
            state.checkable = shown->isCheckable();
            state.checked = shown->isChecked();
        }
        if (const QVariant expanded = widget()->property(accessibilityExpanded); expanded.isValid()) {
            state.expandable = true;
            state.expanded = expanded.toBool();
            state.collapsed = !expanded.toBool();
        }
        return state;
    }

    // The four child queries must agree on leaf(). If one of them still reached a child, a client
    // could walk or point its way into a widget whose childCount() is 0 and hear its parts a
    // second time.
    int childCount() const override { return leaf() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return leaf() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return leaf() ? -1 : QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        return leaf() ? nullptr : QAccessibleWidget::childAt(x, y);
    }

    // The added action goes to the front, so press comes before whatever Qt lists for the widget,
    // such as setting the focus. doAction must handle each name added here.
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()) names.prepend(pressAction());
        if (picker()) names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& name) override {
        // A disabled button or picker does not act here; the request falls through to Qt's own
        // handling of the name.
        if (QAbstractButton* shown = button(); shown && name == pressAction() && shown->isEnabled()) {
            shown->click();
            return;
        }
        if (QComboBox* shown = picker(); shown && name == showMenuAction() && shown->isEnabled()) {
            shown->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
    // A combo box needs namePicker's mark to count as a picker; without it the role, value and
    // actions stay those Qt gives the widget.
    QComboBox* picker() const {
        return accessibilityFlag(*widget(), accessibilityPicker) ? qobject_cast<QComboBox*>(widget())
                                                                 : nullptr;
    }
    bool oneElement() const { return accessibilityFlag(*widget(), accessibilityOneElement); }
    bool tileTable() const { return accessibilityFlag(*widget(), accessibilityTileTable); }
    bool headedTable() const { return accessibilityFlag(*widget(), accessibilityHeadedTable); }
    static QAccessibleInterface* interfaceOf(QWidget* widget) {
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    static QString textOf(QWidget* widget) {
        QAccessibleInterface* heard = interfaceOf(widget);
        return heard ? heard->text(QAccessible::Name) : QString();
    }
    // The header a cell of a headed grid has at its place, as `header` finds it; none for another widget.
    template <typename Header> QList<QAccessibleInterface*> headerCells(Header header) const {
        // A place without a header yields an empty list rather than a list holding a null
        // interface. The dereference of the parent is covered by headedPlace(), which gives no
        // place to a widget without one.
        const auto at = headedPlace();
        QAccessibleInterface* found =
            at ? interfaceOf(header(*widget()->parentWidget(), at->first, at->second)) : nullptr;
        return found ? QList<QAccessibleInterface*>{found} : QList<QAccessibleInterface*>{};
    }
    // Needs the cell mark on the widget, the table mark on its direct parent, and a position found
    // by HeadedGrid. The -1 values are starting values and are not returned when the lookup fails.
    std::optional<std::pair<int, int>> headedPlace() const {
        const QWidget* grid = widget()->parentWidget();
        int row = -1;
        int column = -1;
        if (!accessibilityFlag(*widget(), accessibilityHeadedCell) || !grid ||
            !accessibilityFlag(*grid, accessibilityHeadedTable) ||
            !HeadedGrid::placeOf(*widget(), row, column))
            return std::nullopt;
        return std::pair{row, column};
    }
    // Where a tile or a headed grid's cell stands in its grid; none for another widget.
    std::optional<std::pair<int, int>> place() const {
        if (auto headed = headedPlace()) return headed;
        const QWidget* grid = widget()->parentWidget();
        if (!accessibilityFlag(*widget(), accessibilityTile) || !grid || !accessibilityFlag(*grid, accessibilityTileTable))
            return std::nullopt;
        // Tiles are matched by pointer over the rows as they are now, so the cost grows with the
        // number of tiles for each question about a cell.
        const auto lines = TileGrid::rows(*grid);
        for (size_t row = 0; row < lines.size(); ++row)
            for (size_t column = 0; column < lines[row].size(); ++column)
                if (lines[row][column] == widget()) return std::pair{static_cast<int>(row), static_cast<int>(column)};
        return std::nullopt;
    }
    bool decorative() const { return Accessibility::isDecorative(*widget()); }
    bool leaf() const { return oneElement() || decorative(); }
};

// The class name is ignored because the properties decide. Returning null leaves the widget to
// Qt's own interface. Qt takes over the returned object and keeps it for the widget, which is why
// a property set later needs accessibilityReplaceQtInterface.
QAccessibleInterface* kitWidgetAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    for (const char* name :
         {accessibilityRole, accessibilityOneElement, accessibilityDecorative, accessibilitySelected,
          accessibilityValue, accessibilityPicker, accessibilityExpanded, accessibilityTileTable,
          accessibilityTile, accessibilityHeadedTable, accessibilityHeadedCell})
        if (widget->property(name).isValid()) return new KitWidgetAccessible(widget);
    return nullptr;
}

// Marks `widget` with a state of the kit's interface, which Qt makes for it from now on.
void accessibilityMark(QWidget& widget, const char* name, const QVariant& value) {
    // The static's initialiser runs on the first mark and not again, so the factory is in place
    // before any property that it looks for.
    static const bool installed = [] {
        QAccessible::installFactory(&kitWidgetAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    widget.setProperty(name, value);
}

// A widget may already have Qt's own interface, made by an accessibility event of its own (a new
// name, a new value), whether or not anything listens: that one gives way to the kit's. Asking
// makes an interface, so a widget that cannot have had one yet (a freshly made dot) is left be.
void accessibilityReplaceQtInterface(QWidget& widget, bool mayHaveOne) {
    if (!mayHaveOne && !QAccessible::isActive()) return;
    // The property has to be written before this runs. If no interface exists yet, the query
    // itself makes one through the factory, the cast then finds the kit's, and nothing is deleted.
    // If Qt's is found, deleting it empties Qt's cache for this widget and the next query builds
    // the kit's.
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&widget);
        current && !dynamic_cast<KitWidgetAccessible*>(current))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
}

// A header or cell of a headed grid; a header is heard in its header's role.
// The state change a screen reader hears on this Qt: the description that says the states.
void announceStateWords(QWidget& widget) {
    // Callers check QAccessible::isActive() first; this function sends the event without asking.
    QAccessibleEvent event(&widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// Plain cells pass no role, so each is heard by its own kind, as a button, a picker or a text.
// Headers need the written role, since they may be ordinary labels.
void markHeadedCell(QWidget& widget, std::optional<QAccessible::Role> role) {
    if (role) accessibilityMark(widget, accessibilityRole, static_cast<int>(*role));
    accessibilityMark(widget, accessibilityHeadedCell, true);
    accessibilityReplaceQtInterface(widget, true);
}

} // namespace

void Accessibility::makeOneElement(QWidget& widget, QAccessible::Role role) {
    accessibilityMark(widget, accessibilityRole, static_cast<int>(role));
    accessibilityMark(widget, accessibilityOneElement, true);
    // Setting a name sends an event that can make Qt's interface, so a name already present is
    // taken as the sign that one may exist. An unnamed widget skips the query while accessibility
    // is inactive.
    accessibilityReplaceQtInterface(widget, !widget.accessibleName().isEmpty());
}

void Accessibility::makeDecorative(QWidget& widget) {
    accessibilityMark(widget, accessibilityDecorative, true);
    accessibilityReplaceQtInterface(widget, !widget.accessibleName().isEmpty());
}

bool Accessibility::isDecorative(const QWidget& widget) {
    // Giving the widget a name lifts the effect without removing the mark, and clearing the name
    // brings it back.
    return accessibilityFlag(widget, accessibilityDecorative) && widget.accessibleName().isEmpty();
}

// The name outranks the shown text, which keeps the glyph from being read. Later changes must come
// through here too: a plain setText would change what is seen and leave the old name to be heard.
void Accessibility::setGlyphText(QAbstractButton& button, const QString& glyph, const QString& text) {
    button.setText(glyph + QLatin1Char(' ') + text);
    button.setAccessibleName(text);
}

void Accessibility::setGlyphText(QLabel& label, const QString& glyph, const QString& text) {
    label.setText(glyph + QLatin1Char(' ') + text);
    label.setAccessibleName(text);
}

void Accessibility::namePicker(QComboBox& picker, const QString& label) {
    picker.setAccessibleName(label);
    accessibilityMark(picker, accessibilityPicker, true);
    accessibilityReplaceQtInterface(picker, true);
    // The picker is both sender and context, so the connection ends with it and the captured
    // reference cannot outlive it. Each call adds a connection, so call this once per picker, or
    // one change is announced several times.
    QObject::connect(&picker, &QComboBox::currentIndexChanged, &picker, [&picker] {
        if (!QAccessible::isActive()) return;
        QAccessibleEvent event(&picker, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    });
}

void Accessibility::setSelected(QWidget& widget, bool selected) {
    // Both facts must be read before the mark overwrites the old value. An absent state reads as
    // false, so a first setSelected(false) makes the widget selectable without an announcement,
    // while a first setSelected(true) is announced.
    const bool first = !widget.property(accessibilitySelected).isValid();
    const bool changed = widget.property(accessibilitySelected).toBool() != selected;
    accessibilityMark(widget, accessibilitySelected, selected);
    if (first) accessibilityReplaceQtInterface(widget, true);
    if (!changed || !QAccessible::isActive()) return;
    QAccessible::State state;
    // In a state change event the flags name what changed, not the new value, so this is true for
    // deselecting too; the listener reads the new value from state().
    state.selected = true;
    QAccessibleStateChangeEvent event(&widget, state);
    QAccessible::updateAccessibility(&event);
    announceStateWords(widget);
}

void Accessibility::setValue(QWidget& widget, const QString& value) {
    // An absent value reads as an empty string, so a first call with an empty value stores it and
    // sends nothing.
    const bool first = !widget.property(accessibilityValue).isValid();
    const bool changed = widget.property(accessibilityValue).toString() != value;
    accessibilityMark(widget, accessibilityValue, value);
    if (first) accessibilityReplaceQtInterface(widget, true);
    if (!changed || !QAccessible::isActive()) return;
    QAccessibleValueChangeEvent event(&widget, value);
    QAccessible::updateAccessibility(&event);
}

void Accessibility::setExpanded(QWidget& widget, std::optional<bool> expanded) {
    const QVariant before = widget.property(accessibilityExpanded);
    const QVariant now = expanded ? QVariant(*expanded) : QVariant();
    // Absent and closed are different values: going from none to false passes this check and is
    // announced, while repeating none or the same value ends here.
    if (before == now) return;
    // An absent state is a property set to an invalid value, which Qt removes.
    if (expanded)
        accessibilityMark(widget, accessibilityExpanded, now);
    else
        widget.setProperty(accessibilityExpanded, QVariant());
    // Reaching this line with nothing before means a state has just been added, the moment when
    // Qt's interface may have to give way. When the state is taken away the kit's interface stays
    // and simply reports no expandable state.
    if (!before.isValid()) accessibilityReplaceQtInterface(widget, true);
    if (!QAccessible::isActive()) return;
    QAccessible::State state;
    // Opening sets one flag and clears the other, so both are named as changed.
    state.expanded = true;
    state.collapsed = true;
    QAccessibleStateChangeEvent event(&widget, state);
    QAccessible::updateAccessibility(&event);
    announceStateWords(widget);
}

void Accessibility::announceFocusedItem(QWidget& widget, int child) {
    // The focus is checked at the moment of telling, so a call that was queued and arrives after
    // the focus has moved on says nothing.
    if (child < 0 || !widget.hasFocus() || !QAccessible::isActive()) return;
    QAccessibleEvent event(&widget, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

void Accessibility::announceFocusedItemAfterFocusIn(QWidget& widget, std::function<int()> child) {
    // The call runs on a later turn of the event loop, by which time the widget may be gone; the
    // pointer is then null. `child` is asked at that time as well, so it gives the item current
    // then, and whatever it captures must live as long as the widget.
    QPointer<QWidget> focused(&widget);
    QMetaObject::invokeMethod(
        &widget,
        [focused, child = std::move(child)] {
            if (focused) announceFocusedItem(*focused, child());
        },
        Qt::QueuedConnection);
}

// The name is set first, which may make Qt's interface, so the replacement is told that one may
// exist. Tiles are marked separately with makeTile and count as cells only as direct children of
// this container.
void Accessibility::makeTileTable(QWidget& container, const QString& name) {
    container.setAccessibleName(name);
    accessibilityMark(container, accessibilityTileTable, true);
    accessibilityReplaceQtInterface(container, true);
}

void Accessibility::makeTile(QWidget& tile) {
    // Repeated calls for the same tile end here, so a grid may mark its tiles again when it is
    // laid out anew.
    if (accessibilityFlag(tile, accessibilityTile)) return;
    accessibilityMark(tile, accessibilityTile, true);
    accessibilityReplaceQtInterface(tile, true);
}

void Accessibility::makeHeadedTable(QWidget& container, const QString& name) {
    container.setAccessibleName(name);
    accessibilityMark(container, accessibilityHeadedTable, true);
    accessibilityReplaceQtInterface(container, true);
    // Marks what the grid holds at this moment; a widget added afterwards has no cell mark and is
    // not heard as a cell. With 3 columns and 4 rows that is up to 3 column headers, 4 row headers
    // and 12 cells, and places without a widget are skipped.
    for (int column = 0; column < HeadedGrid::columnCount(container); ++column)
        if (QWidget* header = HeadedGrid::columnHeader(container, column))
            markHeadedCell(*header, QAccessible::ColumnHeader);
    for (int row = 0; row < HeadedGrid::rowCount(container); ++row) {
        if (QWidget* header = HeadedGrid::rowHeader(container, row))
            markHeadedCell(*header, QAccessible::RowHeader);
        for (int column = 0; column < HeadedGrid::columnCount(container); ++column)
            if (QWidget* cell = HeadedGrid::cell(container, row, column)) markHeadedCell(*cell, std::nullopt);
    }
    HeadedGridKeys::install(container);
}

// Without the one-element mark the children stay reachable, so the controls inside are heard
// individually within the named group.
void Accessibility::makeGroup(QWidget& widget, const QString& name) {
    widget.setAccessibleName(name);
    accessibilityMark(widget, accessibilityRole, static_cast<int>(QAccessible::Grouping));
    accessibilityReplaceQtInterface(widget, true);
}

void Accessibility::makeReadStop(QWidget& widget, const QString& description) {
    // Tab is added to the policy rather than replacing it, so focus by click is kept: ClickFocus
    // (2) with TabFocus (1) gives 3, which takes both.
    widget.setFocusPolicy(static_cast<Qt::FocusPolicy>(widget.focusPolicy() | Qt::TabFocus));
    widget.setAccessibleDescription(description);
    FocusOutline::follow(widget);
}

void Accessibility::setRole(QAbstractButton& button, QAccessible::Role role) {
    // Only the role changes: the name, the checked state and the press action still come from the
    // button, as those look at the widget's type.
    accessibilityMark(button, accessibilityRole, static_cast<int>(role));
    // A checkable button has told its state already, which made Qt's interface.
    accessibilityReplaceQtInterface(button, true);
}

namespace {

// The texts of `widget`'s shown, not decorative children in reading order, each read as `kind`; a
// child without one gives its own children's instead.
QStringList accessibilityChildTexts(const QWidget& widget, QAccessible::Text kind) {
    QStringList parts;
    // The order is that of Qt's child list, the order of adding unless a child is raised, lowered
    // or reparented, and not the position on screen. Visibility is asked relative to `widget`, so
    // the texts can be gathered before the whole is shown.
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(&widget) ||
            Accessibility::isDecorative(*child))
            continue;
        QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(child);
        // A button adds no name and is not searched for texts inside it, so its caption stays out
        // of the joined name; its description is still taken.
        const bool button = qobject_cast<QAbstractButton*>(child) != nullptr;
        QString text = shown && !(button && kind == QAccessible::Name) ? shown->text(kind) : QString();
        // An unnamed container gives its own children's texts as a single part. A label "Today"
        // beside a plain container of "12" and "sold" makes the parts "Today" and "12, sold",
        // which childrenText joins to "Today, 12, sold".
        if (text.isEmpty() && !button)
            text = accessibilityChildTexts(*child, kind).join(QStringLiteral(", "));
        if (!text.isEmpty()) parts << text;
    }
    return parts;
}

} // namespace

QString Accessibility::childrenText(const QWidget& widget) {
    return accessibilityChildTexts(widget, QAccessible::Name).join(QStringLiteral(", "));
}

// Descriptions are joined with a space at this level, but those gathered inside a child without a
// description of its own arrive already joined with commas.
QString Accessibility::childrenDescription(const QWidget& widget) {
    return accessibilityChildTexts(widget, QAccessible::Description).join(QLatin1Char(' '));
}

} // namespace lumo
