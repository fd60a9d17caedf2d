/*
 * Draws download counts before and after, one row per country, in as many equal columns as the
 * width allows. show() replaces all the data, and everything else is worked out from it on demand.
 * columns(), rowHeight() and lineHeight() feed rowRect(), which painting, tooltips and the
 * accessible items share, so the three agree on where a row lies. rows_ and names_ run in parallel
 * by index, while reasons_ and newCountries_ are looked up by country code.
 */
#include "app/ui/overview/CountryBars.h"

#include "app/model/PlaceNames.h"
#include "app/model/overview/ImpactCardTexts.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace lumo {

namespace {

constexpr int countryBarsRowMargin = 7;
constexpr int countryBarsBarsHeight = 22;
constexpr int countryBarsMinColumn = 540;
constexpr int countryBarsColumnGap = 28;
constexpr int countryBarsBeforeHeight = 6;
constexpr int countryBarsAfterHeight = 8;
constexpr int countryBarsPairGap = 3;
// 6 + 3 + 8 = 17, which fits in the 22 that rowHeight() keeps for the bars at the least.
constexpr int countryBarsPairHeight = countryBarsBeforeHeight + countryBarsPairGap + countryBarsAfterHeight;

} // namespace

CountryBars::CountryBars(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMouseTracking(true);
}

// Takes the place of all earlier data; names_ is rebuilt here so that names_[i] belongs to
// rows_[i]. Having the same name, it hides QWidget::show() for calls made through CountryBars. The
// scale is raised to at least 1 because paintRow() divides by it. itemsChanged() comes last, once
// the rows and names that paintedItem() reads are in place.
void CountryBars::show(std::vector<CountryImpact> rows, int64_t scale, std::set<std::string> newCountries,
                       std::map<std::string, std::string> reasons) {
    rows_ = std::move(rows);
    scale_ = std::max<int64_t>(scale, 1);
    newCountries_ = std::move(newCountries);
    reasons_ = std::move(reasons);
    names_.clear();
    for (const auto& row : rows_)
        names_.push_back(QString::fromStdString(PlaceNames::countryName(row.country)));
    updateGeometry();
    update();
    itemsChanged(*this);
}

// The index must lie below paintedItemCount(), as nothing here checks it. The parts are joined by
// commas: code "de" named "Germany", with no reason, going from 10 to 12, starts "DE Germany, 10 →
// 12" and ends with the change text.
PaintedItems::Item CountryBars::paintedItem(int index) const {
    const CountryImpact& row = rows_[static_cast<size_t>(index)];
    QStringList parts{QString::fromStdString(row.country).toUpper() + QLatin1Char(' ') +
                      names_[static_cast<size_t>(index)]};
    if (const auto reason = reasons_.find(row.country); reason != reasons_.end())
        parts << QString::fromStdString(reason->second);
    parts << QStringLiteral("%1 → %2").arg(row.downloadsBefore).arg(row.downloadsAfter)
          << QString::fromStdString(ImpactCardTexts::changeText(row).text);
    Item item;
    item.role = QAccessible::ListItem;
    item.name = parts.join(QStringLiteral(", "));
    item.description = QString::fromStdString(ImpactCardTexts::salesLine(row));
    item.rect = rowRect(static_cast<size_t>(index), width());
    return item;
}

// The gap is added to the width because n columns have only n - 1 gaps. Two columns need 2 * 540 +
// 28 = 1108: (1108 + 28) / 568 is 2, while 1107 still gives 1. A width below one column also gives
// 1, so callers can divide by the result.
int CountryBars::columns(int width) const {
    return std::max(1, (width + countryBarsColumnGap) / (countryBarsMinColumn + countryBarsColumnGap));
}

// The tallest of a row's parts, with its margin above and below: a note under the name makes it
// taller than the bars.
int CountryBars::rowHeight(size_t index) const {
    // With a name 18 high the bars win, 22 + 14 = 36; a note 14 high makes the text 18 + 1 + 14 =
    // 33 and the row 47. paintRow() stacks name and note with the same sums, so change both
    // together.
    int name = QFontMetrics(Theme::font(TextStyle::callout)).height();
    if (reasons_.contains(rows_[index].country))
        name += 1 + QFontMetrics(Theme::font(TextStyle::caption)).height();
    return std::max(countryBarsBarsHeight, name) + 2 * countryBarsRowMargin;
}

// Each grid line is as tall as its tallest row.
int CountryBars::lineHeight(int line, int perColumn) const {
    // The last line may be partly filled, hence the check against rows_.size(); a line past the
    // end is 0 high.
    int height = 0;
    for (size_t index = static_cast<size_t>(line * perColumn);
         index < rows_.size() && index < static_cast<size_t>((line + 1) * perColumn); ++index)
        height = std::max(height, rowHeight(index));
    return height;
}

// The line count rounds up: 5 rows in 2 columns make (5 + 1) / 2 = 3 lines. With no rows it is 0
// lines and height 0.
int CountryBars::heightForWidth(int width) const {
    const int perColumn = columns(width);
    const int lines = (static_cast<int>(rows_.size()) + perColumn - 1) / perColumn;
    int height = 0;
    for (int line = 0; line < lines; ++line)
        height += lineHeight(line, perColumn);
    return height;
}

QSize CountryBars::sizeHint() const {
    return {countryBarsMinColumn, heightForWidth(countryBarsMinColumn)};
}

QRect CountryBars::rowRect(size_t index, int width) const {
    const int perColumn = columns(width);
    const int columnWidth = (width - (perColumn - 1) * countryBarsColumnGap) / perColumn;
    const int column = static_cast<int>(index) % perColumn;
    const int line = static_cast<int>(index) / perColumn;
    int top = 0;
    for (int above = 0; above < line; ++above)
        top += lineHeight(above, perColumn);
    return {column * (columnWidth + countryBarsColumnGap), top, columnWidth, lineHeight(line, perColumn)};
}

void CountryBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < rows_.size(); ++i)
        paintRow(painter, rows_[i], rowRect(i, width()));
}

// The row must be a reference into rows_, not a copy: its index, needed for names_, comes from its
// address.
void CountryBars::paintRow(QPainter& painter, const CountryImpact& row, const QRect& rect) const {
    const size_t index = static_cast<size_t>(&row - rows_.data());
    painter.setPen(Theme::color(ColorToken::border));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());

    // x moves right past each fixed column: 30 for the code and 170 for the name, each followed by
    // 12, so the bars start 224 from the row's left edge.
    int x = rect.left();
    painter.setFont(Theme::tabularFont(TextStyle::caption, QFont::Medium));
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(QRect(x, rect.top(), 30, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(row.country).toUpper());
    x += 30 + 12;

    // The name, and the note under it 1 below, centred together on the row.
    const auto reason = reasons_.find(row.country);
    const QFont nameFont = Theme::font(TextStyle::callout);
    const QFont reasonFont = Theme::font(TextStyle::caption);
    const int nameLine = QFontMetrics(nameFont).height();
    const int reasonLine = QFontMetrics(reasonFont).height();
    const int nameHeight = nameLine + (reason == reasons_.end() ? 0 : 1 + reasonLine);
    const int nameTop = rect.top() + (rect.height() - nameHeight) / 2;
    RowText::paint(painter, QRect(x, nameTop, 170, nameLine), names_[index], nameFont,
                   Theme::color(ColorToken::text));
    if (reason != reasons_.end())
        RowText::paint(painter, QRect(x, nameTop + nameLine + 1, 170, reasonLine),
                       QString::fromStdString(reason->second), reasonFont, Theme::color(ColorToken::accent));
    x += 170 + 12;

    // 80 for the counts, 12 between and 72 for the change are kept free at the right; the bars get
    // what is left. In a row 540 wide with left edge 0 that is 539 - 164 - 12 - 224 = 139. A
    // narrow row would go negative, so it stops at 0.
    const int trailing = 80 + 12 + 72;
    const double barWidth = std::max(0, rect.right() - trailing - 12 - x);
    // The pair, 6 and 8 high with 3 between, centred on the row (on whole pixels, so edges stay sharp).
    const double pairTop = rect.top() + (rect.height() - countryBarsPairHeight) / 2;
    // A count equal to the scale fills barWidth; half the scale with 139 to fill gives 69.5. The
    // floor of 2 keeps a mark visible for a count of zero.
    const auto barLength = [this, barWidth](int64_t count) {
        return std::max(static_cast<double>(count) * barWidth / static_cast<double>(scale_), 2.0);
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(ColorToken::border));
    painter.drawRoundedRect(QRectF(x, pairTop, barLength(row.downloadsBefore), countryBarsBeforeHeight),
                            countryBarsBeforeHeight / 2.0, countryBarsBeforeHeight / 2.0);
    const Tone tone = ImpactCardTexts::barTone(row, newCountries_.contains(row.country));
    painter.setBrush(Theme::color(toneColor(tone, ColorToken::faintText)));
    painter.drawRoundedRect(QRectF(x, pairTop + countryBarsBeforeHeight + countryBarsPairGap,
                                   barLength(row.downloadsAfter), countryBarsAfterHeight),
                            countryBarsAfterHeight / 2.0, countryBarsAfterHeight / 2.0);

    // QRect::right() is the last pixel inside, hence the + 1: with right at 539 the counts start
    // at 376 and the change at 468, whose 72 pixels end exactly on 539.
    const int countsLeft = rect.right() - trailing + 1;
    painter.setFont(Theme::tabularFont(TextStyle::callout));
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(QRect(countsLeft, rect.top(), 80, rect.height()), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("%1 → %2").arg(row.downloadsBefore).arg(row.downloadsAfter));
    // The text "new" takes the good colour whatever its tone, so this test depends on the exact
    // wording changeText() returns.
    const auto change = ImpactCardTexts::changeText(row);
    const ColorToken changeColor =
        change.text == "new" ? ColorToken::good : toneTextColor(change.tone, ColorToken::secondaryText);
    painter.setPen(Theme::color(changeColor));
    painter.drawText(QRect(countsLeft + 80 + 12, rect.top(), 72, rect.height()),
                     Qt::AlignVCenter | Qt::AlignRight, QString::fromStdString(change.text));
}

// Tooltips are found by position, since the rows are not widgets of their own.
bool CountryBars::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rowRect(i, width()).contains(help->pos())) {
            QToolTip::showText(help->globalPos(),
                               plainText(QString::fromStdString(ImpactCardTexts::salesLine(rows_[i]))), this);
            return true;
        }
    // Reached between columns or below the rows. Ignoring the event lets Qt offer the tooltip to
    // the parent widget.
    QToolTip::hideText();
    event->ignore();
    return true;
}

} // namespace lumo
