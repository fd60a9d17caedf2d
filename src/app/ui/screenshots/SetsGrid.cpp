/*
 * Shows a table with one row per language: its name, its subtitle and search words, then a status
 * pill per device. showSets() is the way in: it rebuilds the cells through layOut() only when the
 * languages or device ids change, and otherwise updates the pills in place from the report. The
 * table scrolls sideways but never vertically, so the size functions must report the full height
 * of its content, plus the scroll bar where the width falls short.
 */
#include "app/ui/screenshots/SetsGrid.h"

#include "app/model/screenshots/ScreenshotSetTexts.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotReport.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

QString setsGridText(const std::string& text) {
    return QString::fromStdString(text);
}

// A cell of stacked lines, one widget, so the grid gives each row the height its wrapped lines need.
QWidget* setsGridStack(int spacing, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return cell;
}

// The language name stands over its locale code, with no spacing, so the two read as one entry.
QWidget* setsGridNames(const ScreenshotBrief::Language& language, QWidget* parent) {
    QWidget* cell = setsGridStack(0, parent);
    cell->layout()->addWidget(new ThemedLabel(setsGridText(language.language), ColorToken::text,
                                              Theme::font(TextStyle::callout, QFont::DemiBold), cell));
    cell->layout()->addWidget(new ThemedLabel(setsGridText(language.locale), ColorToken::secondaryText,
                                              Theme::font(TextStyle::caption), cell));
    return cell;
}

QWidget* setsGridWords(const ScreenshotBrief::Language& language, QWidget* parent) {
    QWidget* cell = setsGridStack(1, parent);
    // The placeholder stands for a subtitle that is absent; one that is present but empty is shown
    // as it is. The free function borrows SetsGrid::tr so the text is translated in that class's
    // context.
    auto* subtitle = new ThemedLabel(language.subtitle ? setsGridText(*language.subtitle)
                                                       : SetsGrid::tr("No subtitle yet"),
                                     ColorToken::text, Theme::font(TextStyle::callout), cell);
    subtitle->setWordWrap(true);
    cell->layout()->addWidget(subtitle);
    // Without search words no second label is added, so the row doesn't keep an empty line's
    // height.
    if (!language.searchWords.empty()) {
        auto* line = new ThemedLabel(setsGridText(ScreenshotSetTexts::searchWordsLine(language.searchWords)),
                                     ColorToken::secondaryText, Theme::font(TextStyle::caption), cell);
        line->setLineLimit(2);
        cell->layout()->addWidget(line);
    }
    return cell;
}

} // namespace

SetsGrid::SetsGrid(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width but is not squeezed below its minimum; past that
    // point the horizontal bar appears.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false); // the card's surface shows through
    // Created without a parent because setWidget() takes ownership. The layout is installed first,
    // so the scroll area gets a widget that already has its size rules.
    cells_ = new QWidget;
    grid_ = new QGridLayout(cells_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(14);
    grid_->setVerticalSpacing(8);
    // The words column takes the spare width; the names and pills keep to what they need.
    grid_->setColumnStretch(1, 1);
    // Scrolling sideways beats a subtitle squeezed to a word per line.
    grid_->setColumnMinimumWidth(1, 220);
    setWidget(cells_);
    cells_->setAutoFillBackground(false); // set on by the scroll area
}

// Can be called as often as the brief or the report changes. The report may be null and is passed
// on as such, so setCell() decides what a cell says without one.
void SetsGrid::showSets(const ScreenshotBrief& brief, const ScreenshotReport* report) {
    Shape shape{brief.languages, {}};
    for (const ScreenshotDevice& device : brief.devices)
        shape.devices.push_back(device.id);
    // The flag is needed for the first call: an empty brief equals the default shape and would
    // otherwise count as laid out. From here on shape_ matches the brief, so a column number is
    // valid for both shape_.devices and brief.devices.
    if (!laidOut_ || !(shape == shape_)) layOut(shape);
    for (size_t row = 0; row < shape_.languages.size(); ++row)
        for (size_t column = 0; column < shape_.devices.size(); ++column) {
            const PillText cell =
                ScreenshotSetTexts::setCell(report, shape_.languages[row].locale, shape_.devices[column]);
            Pill* pill = pills_[row][column];
            // The columns have no header: a screen reader hears which device the set is for.
            pill->setAccessibleName(setsGridText(brief.devices[column].label) + ": " +
                                    setsGridText(cell.text));
            // The accessible name is set before this skip because the shape holds device ids, not
            // labels: a changed label alone must still reach the screen reader.
            if (pill->text() == setsGridText(cell.text) && pill->tone() == cell.tone) continue;
            pill->set(setsGridText(cell.text), cell.tone);
            // The pill has a fixed size policy, so a new text gets its room only once the layout
            // asks for the size again.
            pill->updateGeometry();
        }
    updateGeometry();
}

// Replaces every cell and leaves the pills blank for showSets() to fill. The stored pointers refer
// to the old cells once the grid is cleared, so they are dropped before new ones are added. Three
// languages and two devices give three rows of two pills, in grid columns 2 and 3.
void SetsGrid::layOut(const Shape& shape) {
    clearLayout(*grid_);
    shape_ = shape;
    laidOut_ = true;
    pills_.assign(shape.languages.size(), {});
    for (size_t row = 0; row < shape.languages.size(); ++row) {
        const int line = static_cast<int>(row);
        grid_->addWidget(setsGridNames(shape.languages[row], cells_), line, 0, Qt::AlignTop);
        grid_->addWidget(setsGridWords(shape.languages[row], cells_), line, 1, Qt::AlignTop);
        for (size_t column = 0; column < shape.devices.size(); ++column) {
            auto* pill = new Pill({}, Tone::none, cells_);
            // A pill keeps its whole text: the grid scrolls rather than cutting it.
            pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            grid_->addWidget(pill, line, static_cast<int>(column) + 2, Qt::AlignTop);
            pills_[row].push_back(pill);
        }
    }
}

// The content is measured at no less than its minimum width, since it scrolls below that. If it
// needs 500 and gets 400, the height is that at 500 plus the bar's; at 600 it is the height at 600
// with no bar.
int SetsGrid::heightForWidth(int width) const {
    const int needed = cells_->minimumSizeHint().width();
    const int inner = std::max(width, needed);
    const int height =
        cells_->hasHeightForWidth() ? cells_->heightForWidth(inner) : cells_->sizeHint().height();
    return height + (needed > width ? horizontalScrollBar()->sizeHint().height() : 0);
}

// Asks for the content's preferred width and the height that goes with it, so the two always
// match.
QSize SetsGrid::sizeHint() const {
    const int width = cells_->sizeHint().width();
    return {width, heightForWidth(width)};
}

// Narrow enough for any window; the height is that of the grid at its narrowest, with the bar.
QSize SetsGrid::minimumSizeHint() const {
    return {0, heightForWidth(0)};
}

} // namespace lumo
