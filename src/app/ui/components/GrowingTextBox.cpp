/*
 * Fits the box's height to its wrapped text whenever the contents, the size or the font change.
 * Each of these leads to a fresh count of the lines, which is held between the two limits and
 * turned into a fixed height. The signal goes out only when that height differs from the current
 * one.
 */
#include "app/ui/components/GrowingTextBox.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace lumo {

// The upper limit is raised to the lower one if need be, since std::clamp requires its bounds in
// order.
GrowingTextBox::GrowingTextBox(int minLines, int maxLines, QWidget* parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(std::max(minLines, maxLines)) {
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &GrowingTextBox::fitLines);
    fitLines();
}

void GrowingTextBox::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitLines();
}

void GrowingTextBox::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitLines();
}

void GrowingTextBox::fitLines() {
    const int wrapped = wrappedLines();
    // A scroll bar only once the text outgrows the box, or it would steal width from one line.
    setVerticalScrollBarPolicy(wrapped > maxLines_ ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int lines = std::clamp(wrapped, minLines_, maxLines_);
    const int margins = static_cast<int>(2 * document()->documentMargin()) + 2 * frameWidth();
    // Seven wrapped lines with a limit of 5, a line spacing of 16, a document margin of 4 and a
    // frame of 1 give 5 * 16 + 8 + 2 = 90.
    const int height = lines * fontMetrics().lineSpacing() + margins;
    // Setting the height causes a resize event, which comes back here; this return ends that
    // round.
    if (height == this->height()) return;
    setFixedHeight(height);
    Q_EMIT heightFitted();
}

// Laid out here, since the box lays out only the lines it shows.
int GrowingTextBox::wrappedLines() const {
    const qreal width = viewport()->width() - 2 * document()->documentMargin();
    QTextOption option;
    option.setWrapMode(wordWrapMode());
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font());
        layout.setTextOption(option);
        layout.beginLayout();
        // An empty paragraph still yields one line, so blank lines count towards the height.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(width, 1));
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace lumo
