#include "app/ui/components/TextCut.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>
#include <utility>

namespace lumo {

namespace {

const QChar textCutEllipsis(0x2026);

// Where each line starts in `text` and how long it is, for at most `maxLines` lines.
std::vector<std::pair<int, int>> textCutLines(const QString& text, const QFont& font, int width,
                                              int maxLines) {
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> lines;
    for (QTextLine line = layout.createLine(); line.isValid() && static_cast<int>(lines.size()) < maxLines;
         line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines.empty()) lines.emplace_back(0, 0);
    return lines;
}

bool textCutFits(const std::vector<std::pair<int, int>>& lines, int length, int maxLines) {
    return static_cast<int>(lines.size()) <= maxLines && lines.back().first + lines.back().second >= length;
}

bool textCutFits(const QString& text, const QFont& font, int width, int maxLines) {
    return textCutFits(textCutLines(text, font, width, maxLines + 1), static_cast<int>(text.size()),
                       maxLines);
}

} // namespace

TextCut TextCut::of(const QString& text, const QFont& font, int width, int maxLines, Qt::TextElideMode mode) {
    maxLines = std::max(maxLines, 1);
    const int length = static_cast<int>(text.size());
    // What is laid out: the kept head, the "…" standing for [head, hiddenEnd), and the kept tail;
    // and where each of its lines starts and how long it is.
    QString laid = text;
    int head = length;
    int hiddenEnd = length;
    std::vector<std::pair<int, int>> lines = textCutLines(text, font, width, maxLines + 1);
    if (!textCutFits(lines, length, maxLines)) {
        if (mode == Qt::ElideMiddle) {
            // The most characters kept evenly from both ends that still fit.
            int low = 0;
            int high = length / 2;
            while (low < high) {
                const int kept = (low + high + 1) / 2;
                if (textCutFits(text.left(kept) + textCutEllipsis + text.right(kept), font, width, maxLines))
                    low = kept;
                else
                    high = kept - 1;
            }
            head = low;
            hiddenEnd = length - low;
            laid = text.left(head) + textCutEllipsis + text.mid(hiddenEnd);
            lines = textCutLines(laid, font, width, maxLines);
        } else {
            // The lines before the last stay as the whole text wraps; the last is cut to the width,
            // and stays one line as it was measured.
            lines.resize(static_cast<size_t>(maxLines));
            const int last = lines.back().first;
            QString rest = text.mid(last);
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString elided = QFontMetrics(font).elidedText(rest, Qt::ElideRight, std::max(width, 1));
            if (elided.endsWith(textCutEllipsis)) {
                head = std::clamp(last + static_cast<int>(elided.size()) - 1, last, length - 1);
                laid = text.left(last) + rest.left(head - last) + textCutEllipsis;
                lines.back() = {last, head - last + 1};
            } else {
                // Only line breaks went past the limit: the rest joins the last line whole.
                laid = text.left(last) + rest;
                lines.back() = {last, length - last};
            }
        }
    }
    const bool cut = head != length;
    const auto wholeAt = [&](int at) { return !cut || at <= head ? at : hiddenEnd + (at - head - 1); };

    TextCut made;
    made.cut_ = cut;
    int end = 0;
    bool first = true;
    for (const auto& [start, count] : lines) {
        int kept = count;
        // A wrapped line's trailing spaces, and a line break, show as the break between lines.
        while (kept > 0 && laid.at(start + kept - 1).isSpace())
            --kept;
        if (!first) {
            made.shown_ += QLatin1Char('\n');
            made.starts_.push_back(wholeAt(end));
        }
        first = false;
        for (int at = start; at < start + kept; ++at) {
            made.shown_ += laid.at(at);
            made.starts_.push_back(wholeAt(at));
        }
        end = start + kept;
    }
    made.starts_.push_back(wholeAt(end));
    return made;
}

QString TextCut::wholeOf(const QString& whole, int from, int to) const {
    const int last = static_cast<int>(shown_.size());
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    return whole.mid(starts_[from], starts_[to] - starts_[from]);
}

} // namespace lumo
