/*
 * Lays out a text made of runs with QTextLayout and paints it. Setting runs or the line limit, or
 * a change of appearance, drops the cached layouts through relayout. The size queries, shownText
 * and paintEvent then go through laidAt, which reuses or builds the layout for one width, so the
 * measured height and the painted lines come from the same result.
 */
#include "app/ui/components/StyledText.h"

#include "app/ui/components/Accessibility.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace lumo {

namespace {

const QChar styledTextEllipsis(0x2026);

// Holds only weight and colour; family and size come from the layout's font. The theme colour is
// resolved here, so a finished layout keeps the old colour until it is rebuilt.
QTextCharFormat styledTextFormat(const StyledText::Run& run) {
    QTextCharFormat format;
    format.setFontWeight(run.weight);
    format.setForeground(Theme::color(run.color));
    return format;
}

// The runs' formats over `length` characters from `from`, placed from 0.
QList<QTextLayout::FormatRange> styledTextFormats(const std::vector<StyledText::Run>& runs, int from, int length) {
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const StyledText::Run& run : runs) {
        const int end = start + static_cast<int>(run.text.size());
        const int first = std::max(start, from);
        // Clips each run to the wanted stretch and shifts it to start at 0. Runs "abc" and "defg"
        // with from 2 and length 3 give {0, 1} for "c" and {1, 2} for "de".
        const int last = std::min(end, from + length);
        if (first < last) formats.append({first - from, last - first, styledTextFormat(run)});
        start = end;
    }
    return formats;
}

std::unique_ptr<QTextLayout> styledTextLayout(const QString& text, const QFont& font,
                                              QList<QTextLayout::FormatRange> formats, bool wraps) {
    QString laid = text;
    // Swaps one character for one, so positions in the layout still match positions in the runs'
    // joined text.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(laid, font);
    QTextOption option;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formats);
    return layout;
}

// `kept` characters of the text from `from` on one line in the runs' formats, ending in "…" in the
// last one's format when asked.
std::unique_ptr<QTextLayout> styledTextLine(const std::vector<StyledText::Run>& runs, const QString& whole, int from,
                                            int kept, bool ellipsis, const QFont& font) {
    QList<QTextLayout::FormatRange> formats = styledTextFormats(runs, from, kept);
    QString text = whole.mid(from, kept);
    if (ellipsis) {
        text += styledTextEllipsis;
        QTextCharFormat last = formats.isEmpty() ? QTextCharFormat() : formats.last().format;
        // The "…" sits at index `kept`, right after the kept text. With nothing kept there is no
        // last format, and it falls back to a default one.
        formats.append({kept, 1, last});
    }
    auto line = styledTextLayout(text, font, formats, false);
    line->beginLayout();
    line->createLine();
    line->endLayout();
    return line;
}

} // namespace

// The result for one width under the current runs, limit and colours. `wrapped` still holds the
// uncut form of a cut last line, so only its first `wholeLines` lines may be drawn.
struct StyledText::Laid {
    int width = 0;
    std::unique_ptr<QTextLayout> wrapped;
    // The lines of `wrapped` shown whole.
    int wholeLines = 0;
    // The last line, cut with "…", when the text goes on past the limit.
    std::unique_ptr<QTextLayout> cut;
    // Rounded up, and without the widget's margins.
    int height = 0;
    QString shown;
};

StyledText::StyledText(TextStyle style, QWidget* parent) : StyledText(style, {}, parent) {}

// Height-for-width is set in the policy so that layouts ask heightForWidth. A change of appearance
// needs relayout and not just a repaint, because the cached formats carry resolved colours.
StyledText::StyledText(TextStyle style, std::vector<Run> runs, QWidget* parent)
    : QWidget(parent), font_(Theme::font(style)) {
    setFont(font_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    Accessibility::makeOneElement(*this);
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        relayout();
        update();
    });
    setRuns(std::move(runs));
}

StyledText::~StyledText() = default;

void StyledText::setRuns(std::vector<Run> runs) {
    // Equal runs keep the cached layouts. An empty list still goes through, so a widget built
    // without runs gets its accessible name set too.
    if (runs == runs_ && !runs_.empty()) return;
    runs_ = std::move(runs);
    setAccessibleName(text());
    relayout();
}

QString StyledText::text() const {
    QString whole;
    for (const Run& run : runs_)
        whole += run.text;
    return whole;
}

void StyledText::setLineLimit(int lines) {
    // A negative limit becomes 0, which means no limit.
    lineLimit_ = std::max(lines, 0);
    relayout();
}

void StyledText::relayout() {
    // The cache is keyed by width alone, so everything else a layout depends on has to empty it
    // here.
    laid_.fill(nullptr);
    updateGeometry();
    update();
}

// The cache owns the result. The reference holds only until relayout, or until a layout at another
// width takes its slot, so use it at once and don't store it.
const StyledText::Laid& StyledText::laidAt(int width) const {
    // Margins wider than the widget can make this zero or negative; such widths share the layout
    // for 1.
    width = std::max(width, 1);
    for (const auto& laid : laid_)
        if (laid && laid->width == width) return *laid;
    auto laid = std::make_shared<Laid>();
    laid->width = width;
    const QString whole = text();
    const int length = static_cast<int>(whole.size());
    laid->wrapped = styledTextLayout(whole, font_, styledTextFormats(runs_, 0, length), true);
    QTextLayout& wrapped = *laid->wrapped;
    wrapped.beginLayout();
    double top = 0;
    int end = 0;
    // Stops at the limit or when the text runs out. `end` is where the last line made stops in the
    // text, so `end < length` afterwards tells that some text was left over.
    while (lineLimit_ == 0 || laid->wholeLines < lineLimit_) {
        QTextLine line = wrapped.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
        end = line.textStart() + line.textLength();
        ++laid->wholeLines;
    }
    wrapped.endLayout();
    QStringList shown;
    for (int i = 0; i < laid->wholeLines; ++i) {
        const QTextLine line = wrapped.lineAt(i);
        shown << whole.mid(line.textStart(), line.textLength()).trimmed();
    }
    if (lineLimit_ > 0 && laid->wholeLines == lineLimit_ && end < length) {
        // The last line keeps as much of the rest as fits before its "…".
        const int from = wrapped.lineAt(lineLimit_ - 1).textStart();
        const auto fits = [&](int kept) {
            return styledTextLine(runs_, whole, from, kept, true, font_)->lineAt(0).naturalTextWidth() <= width;
        };
        // Searches for the largest count that fits together with the "…". Rounding the middle up
        // lets the loop end when the bounds are neighbours: from 0 to 5 it tries 3 (fits), then 4
        // (too wide), and stops at 3. A count of 0 is never tested, so the "…" stays even where it
        // is wider than the line.
        int low = 0;
        int high = length - from;
        while (low < high) {
            const int kept = (low + high + 1) / 2;
            if (fits(kept))
                low = kept;
            else
                high = kept - 1;
        }
        // Never keeps half of a surrogate pair, then drops spaces so the "…" follows the last kept
        // character directly.
        if (low > 0 && whole.at(from + low - 1).isHighSurrogate()) --low;
        while (low > 0 && whole.at(from + low - 1).isSpace())
            --low;
        laid->cut = styledTextLine(runs_, whole, from, low, true, font_);
        // The cut line takes the place of the wrapped line it stands for. That line then leaves
        // `wholeLines`, or paintEvent would draw both on top of each other.
        laid->cut->lineAt(0).setPosition(wrapped.lineAt(lineLimit_ - 1).position());
        --laid->wholeLines;
        shown.back() = whole.mid(from, low) + styledTextEllipsis;
    }
    laid->height = static_cast<int>(std::ceil(top));
    laid->shown = shown.join(QLatin1Char('\n'));
    // The three slots are filled in turn, so the oldest layout is replaced first.
    laid_[nextLaid_] = laid;
    nextLaid_ = (nextLaid_ + 1) % laid_.size();
    return *laid;
}

QString StyledText::shownText() const {
    return laidAt(contentsRect().width()).shown;
}

int StyledText::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    return laidAt(width - margins.left() - margins.right()).height + margins.top() + margins.bottom();
}

QSize StyledText::sizeHint() const {
    const QString whole = text();
    const auto line = styledTextLine(runs_, whole, 0, static_cast<int>(whole.size()), false, font_);
    const QMargins margins = contentsMargins();
    // The extra pixel is slack against wrapping at the hinted width: a natural width of 80.2 gives
    // 81 + 1 = 82, plus margins. heightForWidth takes the margins off again.
    const int width =
        static_cast<int>(std::ceil(line->lineAt(0).naturalTextWidth())) + 1 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize StyledText::minimumSizeHint() const {
    const QFontMetrics metrics(font_);
    const QMargins margins = contentsMargins();
    // Lets a layout squeeze the text to four "…" wide and one line high; a text narrower than that
    // asks only for its own width.
    return {std::min(sizeHint().width(), 4 * metrics.horizontalAdvance(styledTextEllipsis)),
            metrics.height() + margins.top() + margins.bottom()};
}

void StyledText::paintEvent(QPaintEvent*) {
    const QRect box = contentsRect();
    const Laid& laid = laidAt(box.width());
    QPainter painter(this);
    // Each line carries its own position, so all are drawn from the same origin.
    for (int i = 0; i < laid.wholeLines; ++i)
        laid.wrapped->lineAt(i).draw(&painter, box.topLeft());
    if (laid.cut) laid.cut->lineAt(0).draw(&painter, box.topLeft());
}

} // namespace lumo
