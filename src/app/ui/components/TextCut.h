#pragma once

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

class QFont;

namespace lumo {

// A text as it shows in at most a number of lines of a width: wrapped at word boundaries (anywhere
// inside a word longer than a line) and, when it goes on, cut with "…" at the end of the last line
// or in the middle of what shows. Each shown character knows the part of the whole text it stands
// for (the "…" the part it hides), so what a selection of the shown text covers maps back to the
// whole.
class TextCut {
public:
    static TextCut of(const QString& text, const QFont& font, int width, int maxLines,
                      Qt::TextElideMode mode = Qt::ElideRight);
    // The lines shown, joined by "\n".
    const QString& shown() const { return shown_; }
    QStringList lines() const { return shown_.split(QLatin1Char('\n')); }
    bool isCut() const { return cut_; }
    // The part of `whole` that shown()[from, to) stands for.
    QString wholeOf(const QString& whole, int from, int to) const;

private:
    QString shown_;
    // Where each shown character's part of the whole begins, and one more: where the last ends.
    std::vector<int> starts_;
    bool cut_ = false;
};

} // namespace lumo
