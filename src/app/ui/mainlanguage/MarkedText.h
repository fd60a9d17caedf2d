#pragma once

#include "app/model/Tone.h"
#include "app/model/WordDiff.h"

#include <QTextEdit>
#include <map>
#include <optional>
#include <vector>

namespace lumo {

// Selectable, wrapping plain text whose words can carry a soft tone background (and a strike):
// the marks are character formats over plain text, so nothing in the text is read as markup.
class MarkedText : public QTextEdit {
    Q_OBJECT
public:
    // Words marked in the tokens get the tone (struck through when `strike`).
    MarkedText(const std::vector<WordDiff::Token>& tokens, std::optional<Tone> markTone, bool strike,
               ColorToken color, QWidget* parent = nullptr);
    // The texts of the marked words, in order.
    QStringList markedWords() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill();

    std::vector<WordDiff::Token> tokens_;
    std::optional<Tone> markTone_;
    bool strike_;
    ColorToken color_;
    QStringList marked_;
    mutable std::map<int, int> heights_; // width to height, for the text as filled
};

} // namespace lumo
