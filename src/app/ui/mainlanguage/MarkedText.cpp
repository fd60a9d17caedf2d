/*
 * Shows a list of word tokens as read-only, selectable text that takes the height its wrapping
 * needs instead of scrolling. The constructor stores the tokens and their look, and fill() writes
 * them into the document, again at each change of appearance. Each fill also empties the height
 * cache, which heightForWidth() builds up and which the size hint and the resize check read
 * through it.
 */
#include "app/ui/mainlanguage/MarkedText.h"

#include "app/ui/components/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

namespace lumo {

MarkedText::MarkedText(const std::vector<WordDiff::Token>& tokens, std::optional<Tone> markTone, bool strike,
                       ColorToken color, QWidget* parent)
    : QTextEdit(parent), tokens_(tokens), markTone_(markTone), strike_(strike), color_(color) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Without a margin or a frame the document's height is the text's own, so heightForWidth() has
    // nothing to add.
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    fill();
    // The colours are in the character formats: a change of appearance writes them again.
    connect(&Appearance::shared(), &Appearance::changed, this, &MarkedText::fill);
}

void MarkedText::fill() {
    QTextCharFormat plain;
    plain.setForeground(Theme::color(color_));
    QTextCharFormat marked = plain;
    if (markTone_) {
        marked.setBackground(Theme::softFill(*markTone_));
        marked.setFontStrikeOut(strike_);
    }
    marked_.clear();
    heights_.clear();
    document()->clear();
    QTextCursor cursor(document());
    for (const WordDiff::Token& token : tokens_) {
        const QString text = QString::fromStdString(token.text);
        // A token that isn't a word stays plain even when flagged. Without a tone nothing is
        // marked, and markedWords() is then empty.
        const bool mark = markTone_ && token.isWord && token.marked;
        if (mark) marked_ << text;
        cursor.insertText(text, mark ? marked : plain);
    }
}

QStringList MarkedText::markedWords() const {
    return marked_;
}

int MarkedText::heightForWidth(int width) const {
    // Layouts ask for the same few widths many times over while a screen comes up; each answer lays
    // out a copy of the text.
    if (const auto known = heights_.find(width); known != heights_.end()) return known->second;
    // The copy takes the trial width, so the document on screen keeps its layout. Rounding up,
    // 40.2 to 41, keeps the last line whole.
    QTextDocument* copy = document()->clone();
    copy->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(copy->size().height()));
    delete copy;
    if (heights_.size() >= 16) heights_.clear();
    heights_.emplace(width, height);
    return height;
}

QSize MarkedText::sizeHint() const {
    return {200, heightForWidth(width() > 0 ? width() : 200)};
}

QSize MarkedText::minimumSizeHint() const {
    return {40, fontMetrics().height()};
}

void MarkedText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Asking the layout again only when the height is wrong ends the exchange once it fits.
    const int wanted = heightForWidth(width());
    if (height() != wanted) updateGeometry();
}

} // namespace lumo
