/*
 * Paints the requests of an upload as rows of text in one widget. setSteps turns the steps into
 * display strings, and setSentSteps moves the run's progress along. Row positions are worked out
 * in measure for one width at a time and kept in tops_, which the layout's height, painting and
 * the accessible items all read through rowRect or heightForWidth. Whatever changes the rows or
 * the titles' width must therefore go through remeasure, or the old positions stay in use.
 */
#include "app/ui/ship/RequestRows.h"

#include "app/model/ship/UploadPreview.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"
#include "publish/UploadStep.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <climits>

namespace lumo {

namespace {

// Fixed columns, in pixels: the locale at the left, and the progress just before the request while
// a run is on. Painting and titleWidth share them, so wrapping is measured for the width that is
// painted.
constexpr int requestLocaleWidth = 52;
constexpr int requestGap = 8;
constexpr int requestProgressWidth = 72;

QFont requestTitleFont() {
    return Theme::font(TextStyle::callout);
}

QFont requestMonoFont() {
    return Theme::monospacedFont(TextStyle::caption);
}

} // namespace

RequestRows::RequestRows(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without this flag a layout wouldn't ask heightForWidth, and wrapped titles would get no
    // room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(tr("What Upload sends"));
}

// The step pointers are used during the call and not kept; each must be non-null. planIndexes runs
// parallel to steps, and at() throws if it is shorter.
void RequestRows::setSteps(const std::vector<const UploadStep*>& steps,
                           const std::vector<size_t>& planIndexes) {
    rows_.clear();
    rows_.reserve(steps.size());
    for (size_t index = 0; index < steps.size(); ++index)
        rows_.push_back({QString::fromStdString(steps[index]->locale),
                         QString::fromStdString(UploadPreview::requestTitle(*steps[index])),
                         QString::fromStdString(UploadPreview::requestText(*steps[index])),
                         planIndexes.at(index)});
    remeasure();
    itemsChanged(*this);
}

void RequestRows::setSentSteps(std::optional<size_t> sent) {
    if (sent == sent_) return;
    // True when a run starts or ends, as the progress column then comes or goes. Going from 3 sent
    // to 4 moves nothing, so a repaint is enough.
    const bool widthsChange = sent.has_value() != sent_.has_value();
    sent_ = sent;
    // The progress takes room from the titles while a run sends the plan.
    if (widthsChange) remeasure();
    update();
    itemsChanged(*this);
}

void RequestRows::remeasure() {
    // No real width is -1, so the next measure works out the rows anew.
    measuredWidth_ = -1;
    updateGeometry();
    update();
}

PaintedItems::Item RequestRows::paintedItem(int index) const {
    const Row& row = rows_.at(static_cast<size_t>(index));
    Item item;
    item.name = row.locale + ", " + row.title;
    item.description = row.request;
    const Progress state = progress(index);
    if (state != Progress::waiting) item.value = state == Progress::sent ? tr("Sent") : tr("Sending…");
    item.rect = rowRect(index);
    item.role = QAccessible::ListItem;
    return item;
}

// Compares the row's place in the plan, not in this list, with the number sent. With 2 sent, plan
// indexes 0 and 1 are sent, 2 is sending and 3 waits. With no run, every row waits.
RequestRows::Progress RequestRows::progress(int row) const {
    const size_t index = rows_.at(static_cast<size_t>(row)).planIndex;
    if (!sent_ || index > *sent_) return Progress::waiting;
    return index < *sent_ ? Progress::sent : Progress::sending;
}

// The request keeps its room; the title gives way when the row is narrow, and wraps.
QRect RequestRows::requestBox(const Row& row, int width) {
    // At most half the row, so that a long path can't push out the title; the spare pixel guards
    // against cutting a text that just fits.
    const int requestWidth =
        std::min(QFontMetrics(requestMonoFont()).horizontalAdvance(row.request) + 1, width / 2);
    return {width - requestWidth, 0, requestWidth, rowHeight};
}

// For a row 400 wide with a request of 150, the box starts at 250 and the title gets 250 - 8 - 8 -
// 52 = 182, or 110 while the progress takes its 72. Never below 1, however narrow the row.
int RequestRows::titleWidth(const Row& row, int width) const {
    int titleRight = requestBox(row, width).left() - requestGap;
    if (sent_) titleRight -= requestProgressWidth;
    return std::max(1, titleRight - requestGap - requestLocaleWidth);
}

// A one-line row is `rowHeight` high; a wrapped title adds its further lines.
int RequestRows::measuredHeight(const Row& row, int width) const {
    const QFontMetrics metrics(requestTitleFont());
    const int title =
        metrics.boundingRect(QRect(0, 0, titleWidth(row, width), INT_MAX), Qt::TextWordWrap, row.title)
            .height();
    return std::max(rowHeight, title + rowHeight - metrics.height());
}

// Fills tops_ with one entry more than there are rows: heights of 22 and 38 give 0, 22, 60. With
// no rows it holds a single 0, so the total height is 0.
void RequestRows::measure(int width) const {
    if (width == measuredWidth_) return;
    measuredWidth_ = width;
    tops_.clear();
    int top = 0;
    for (const Row& row : rows_) {
        tops_.push_back(top);
        top += measuredHeight(row, width);
    }
    tops_.push_back(top);
}

// The next entry in tops_ ends the row, which also works for the last one. The index isn't checked
// and must be below rowCount().
QRect RequestRows::rowRect(int index) const {
    measure(width());
    const auto row = static_cast<size_t>(index);
    return {0, tops_[row], width(), tops_[row + 1] - tops_[row]};
}

int RequestRows::heightForWidth(int width) const {
    measure(width);
    return tops_.back();
}

QSize RequestRows::sizeHint() const {
    // Before the widget has a width, the height is worked out for 400.
    return {400, heightForWidth(width() > 0 ? width() : 400)};
}

void RequestRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QFont localeFont = Theme::font(TextStyle::caption);
    const QFont monoFont = requestMonoFont();
    for (int index = 0; index < rowCount(); ++index) {
        const QRect line = rowRect(index);
        // Rows outside the area to repaint are skipped, so scrolling a long plan draws few of
        // them.
        if (!line.intersects(event->rect())) continue;
        const Row& row = rows_[static_cast<size_t>(index)];
        // Every part stands on the title's first line.
        const QRect first(0, line.top(), width(), rowHeight);
        painter.setFont(localeFont);
        painter.setPen(Theme::color(ColorToken::text));
        // Pulls the right edge in so that the box is exactly the locale column wide.
        painter.drawText(first.adjusted(0, 0, -(width() - requestLocaleWidth), 0),
                         Qt::AlignLeft | Qt::AlignVCenter, row.locale);
        const QRect request = requestBox(row, width()).translated(0, line.top());
        painter.setFont(monoFont);
        painter.setPen(Theme::color(ColorToken::faintText));
        painter.drawText(request, Qt::AlignRight | Qt::AlignVCenter,
                         RowText::cut(row.request, monoFont, request.width(), Qt::ElideRight));
        // While a run sends the plan, each request says where it stands before its path.
        if (sent_)
            paintProgress(painter, progress(index),
                          QRect(request.left() - requestGap - requestProgressWidth, line.top(),
                                requestProgressWidth, rowHeight));
        const QFontMetrics titleMetrics(requestTitleFont());
        const int titleTop = line.top() + (rowHeight - titleMetrics.height()) / 2;
        painter.setFont(requestTitleFont());
        painter.setPen(Theme::color(ColorToken::text));
        painter.drawText(
            QRect(requestLocaleWidth, titleTop, titleWidth(row, width()), line.bottom() - titleTop),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, row.title);
    }
}

void RequestRows::paintProgress(QPainter& painter, Progress progress, const QRect& area) const {
    if (progress == Progress::waiting) return;
    const bool sent = progress == Progress::sent;
    painter.setFont(Theme::font(TextStyle::caption, QFont::Medium));
    painter.setPen(Theme::color(sent ? ColorToken::good : ColorToken::accentStrong));
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, sent ? tr("✓ Sent") : tr("Sending…"));
}

} // namespace lumo
