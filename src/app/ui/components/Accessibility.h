#pragma once

#include <QAccessible>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QWidget;

namespace lumo {

// The kit's ways of saying what assistive technology hears of a widget beyond its own text. A
// button without text takes its name from setAccessibleName (SymbolButton asks for one); a painted
// list, grid or chart exposes its items through PaintedItems; the rest is here.
//
// makeOneElement, makeDecorative, setSelected and setValue give the widget the kit's own accessible
// interface, which Qt makes the first time anything asks for one: call them while making the
// widget. setSelected and setValue may be called again at any time after.
struct Accessibility {
    Accessibility() = delete;

    // A tile, row or pill read as one element: no children of its own, named by its accessible
    // name when it has one, else by its shown children's texts in reading order (see childrenText),
    // asked afresh each time, so a changed number is heard; its description gathers theirs (an
    // info tip's explanation). A button keeps its press action.
    static void makeOneElement(QWidget& widget, QAccessible::Role role = QAccessible::StaticText);
    // A dot, ring or glyph that only decorates a text beside it: not read aloud, and left out of the
    // names of one element, until it is given an accessible name of its own (a symbol that carries
    // meaning, such as a note's globe).
    static void makeDecorative(QWidget& widget);
    static bool isDecorative(const QWidget& widget);
    // Shows "<glyph> <text>" and is read as the text alone ("★ Starred" is heard as "Starred").
    static void setGlyphText(QAbstractButton& button, const QString& glyph, const QString& text);
    static void setGlyphText(QLabel& label, const QString& glyph, const QString& text);
    // A pop-up picker read as its label ("Listing language") with its choice as the value and, for
    // screen readers this Qt passes no value on to, as the description; Qt's own reading on this
    // desktop names a pop-up by its current choice.
    static void namePicker(QComboBox& picker, const QString& label);
    // The selected state, as of the current choice among several (an active sort column).
    static void setSelected(QWidget& widget, bool selected);
    // The value read after the name ("sorted ascending"); empty for none.
    static void setValue(QWidget& widget, const QString& value);
    // A container heard as a named group (a draft's card by its language), so the controls in it
    // are heard in its context.
    static void makeGroup(QWidget& widget, const QString& name);
    // A text a person reads to decide on, which no key reaches on its own: one Tab stop, however
    // many words it shows, said with `description` (what the text is) and ringed while focused.
    static void makeReadStop(QWidget& widget, const QString& description);
    // Whether pressing the widget opens something below it (a language's drafts), and whether that
    // is open now; none for a widget that opens nothing.
    static void setExpanded(QWidget& widget, std::optional<bool> expanded);
    // The container of a tile grid (TileGrid) is heard as a table named `name`, and each of its
    // tiles as a cell of it.
    static void makeTileTable(QWidget& container, const QString& name);
    static void makeTile(QWidget& tile);
    // The container of a headed grid (HeadedGrid), filled, is heard as a table named `name`: its
    // headers as column and row headers, each other widget of the grid as a cell with its headers.
    static void makeHeadedTable(QWidget& container, const QString& name);
    // A button heard in another role than its own: a segment of which only one is chosen is a
    // radio button.
    static void setRole(QAbstractButton& button, QAccessible::Role role);

    // Tells screen readers that the focus is on the widget's item `child` (a list's current row),
    // when anything listens and the widget holds the focus.
    static void announceFocusedItem(QWidget& widget, int child);
    // The same once the widget's own focus has been told, which Qt does after its focusInEvent
    // returns and which would otherwise leave the screen reader on the widget rather than the item;
    // `child` is asked then (-1 for none).
    static void announceFocusedItemAfterFocusIn(QWidget& widget, std::function<int()> child);

    // What one element made of `widget` says: the names of its shown, not decorative children
    // other than buttons (an info tip's "What this means"), joined with ", "; a child without a name
    // adds its own children's texts in the same way.
    static QString childrenText(const QWidget& widget);
    // The descriptions of the same children, joined with " ".
    static QString childrenDescription(const QWidget& widget);
};

} // namespace lumo
