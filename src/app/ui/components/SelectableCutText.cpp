/*
 * Shows a text cut to a number of lines while selecting and copying work on the whole of it.
 * whole_ keeps the full text, and recut has TextCut fit it to the present width and gives the
 * label the result. Changes of text, cut, width or font each lead to recut, so cut_ matches what
 * is on screen. Copying maps the selection in the shown text back to whole_ through cut_.
 */
#include "app/ui/components/SelectableCutText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace lumo {

SelectableCutText::SelectableCutText(const QString& text, ColorToken color, const QFont& font,
                                     QWidget* parent)
    : ThemedLabel({}, color, font, parent) {
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWholeText(text);
}

void SelectableCutText::setWholeText(const QString& text) {
    whole_ = text;
    // Assistive technology gets the full text, not the cut one.
    setAccessibleName(text);
    updateGeometry();
    recut();
}

void SelectableCutText::setCut(int lines, Qt::TextElideMode mode) {
    lines_ = std::max(lines, 1);
    mode_ = mode;
    QSizePolicy policy = sizePolicy();
    // Only a cut of several lines has a height that depends on its width.
    policy.setHeightForWidth(lines_ > 1);
    setSizePolicy(policy);
    updateGeometry();
    recut();
}

void SelectableCutText::recut() {
    const int width = contentsRect().width();
    // Before the first layout there may be no width yet; the preferred width stands in until
    // resizeEvent cuts again.
    cut_ = TextCut::of(whole_, font(), width > 0 ? width : sizeHint().width(), lines_, mode_);
    // Setting a label's text makes the layout work again, so a cut that came out the same is left
    // alone.
    if (cut_.shown() != text()) setText(cut_.shown());
}

int SelectableCutText::linesAt(int width) const {
    return static_cast<int>(TextCut::of(whole_, font(), width, lines_, mode_).lines().size());
}

int SelectableCutText::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    // The margins come off before counting lines and go back on after. With no margins and a line
    // spacing of 16, two lines give 32. At least 1 pixel is kept for very narrow widths.
    const int inner = std::max(1, width - margins.left() - margins.right() - 2 * margin());
    return linesAt(inner) * fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin();
}

QSize SelectableCutText::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int extra = margins.left() + margins.right() + 2 * margin();
    // Measured from the whole text, as the cut one would never ask for its room back. Rounding up
    // and the extra pixel keep a fraction of a pixel from causing a cut.
    const int oneLine =
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(whole_))) + extra + 1;
    const int width = std::min(oneLine, maximumWidth());
    return {width, heightForWidth(width)};
}

QSize SelectableCutText::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4,
            fontMetrics().lineSpacing() + margins.top() + margins.bottom() + 2 * margin()};
}

void SelectableCutText::resizeEvent(QResizeEvent* event) {
    ThemedLabel::resizeEvent(event);
    recut();
}

void SelectableCutText::changeEvent(QEvent* event) {
    ThemedLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        recut();
    }
}

QString SelectableCutText::selectedWholeText() const {
    const int start = selectionStart();
    if (start < 0) return {};
    const int length = static_cast<int>(selectedText().size());
    // With everything shown selected, the whole text is meant, including what the cut left out.
    if (start == 0 && length >= static_cast<int>(text().size())) return whole_;
    return cut_.wholeOf(whole_, start, start + length);
}

void SelectableCutText::copy() const {
    if (hasSelectedText()) QApplication::clipboard()->setText(selectedWholeText());
}

void SelectableCutText::keyPressEvent(QKeyEvent* event) {
    // Handled before the label sees the key, as its own copy would take the shown, cut text.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    ThemedLabel::keyPressEvent(event);
}

void SelectableCutText::mouseReleaseEvent(QMouseEvent* event) {
    // The label goes first, to finish the selection; the selection clipboard is then overwritten
    // with the whole text.
    ThemedLabel::mouseReleaseEvent(event);
    // Where the desktop keeps a selection of its own, it too holds the whole of what is selected.
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelectedText())
        clipboard->setText(selectedWholeText(), QClipboard::Selection);
}

QMenu* SelectableCutText::createContextMenu() {
    auto* menu = new QMenu(this);
    QAction* copying = menu->addAction(tr("Copy"), this, &SelectableCutText::copy);
    copying->setEnabled(hasSelectedText());
    // Selects all that is shown, which selectedWholeText turns into the whole text.
    menu->addAction(tr("Select All"), this, [this] { setSelection(0, static_cast<int>(text().size())); });
    return menu;
}

void SelectableCutText::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu();
    // popup returns at once, so the menu must outlive this call and delete itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace lumo
