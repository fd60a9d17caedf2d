#include "app/ui/ship/RequestRows.h"

#include "app/model/ship/UploadPreview.h"
#include "app/ui/components/Theme.h"
#include "app/ui/table/RowText.h"
#include "publish/UploadStep.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace lumo {

namespace {

constexpr int requestLocaleWidth = 52;
constexpr int requestGap = 8;
constexpr int requestProgressWidth = 72;

} // namespace

RequestRows::RequestRows(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(tr("What Upload sends"));
}

void RequestRows::setSteps(const std::vector<const UploadStep*>& steps,
                           const std::vector<size_t>& planIndexes) {
    rows_.clear();
    rows_.reserve(steps.size());
    for (size_t index = 0; index < steps.size(); ++index)
        rows_.push_back({QString::fromStdString(steps[index]->locale),
                         QString::fromStdString(UploadPreview::requestTitle(*steps[index])),
                         QString::fromStdString(UploadPreview::requestText(*steps[index])),
                         planIndexes.at(index)});
    setFixedHeight(rowCount() * rowHeight);
    updateGeometry();
    update();
    itemsChanged(*this);
}

void RequestRows::setSentSteps(std::optional<size_t> sent) {
    if (sent == sent_) return;
    sent_ = sent;
    update();
    itemsChanged(*this);
}

PaintedItems::Item RequestRows::paintedItem(int index) const {
    const Row& row = rows_.at(static_cast<size_t>(index));
    Item item;
    item.name = row.locale + ", " + row.title;
    item.description = row.request;
    const Progress state = progress(index);
    if (state != Progress::waiting) item.value = state == Progress::sent ? tr("Sent") : tr("Sending…");
    item.rect = QRect(0, index * rowHeight, width(), rowHeight);
    item.role = QAccessible::ListItem;
    return item;
}

RequestRows::Progress RequestRows::progress(int row) const {
    const size_t index = rows_.at(static_cast<size_t>(row)).planIndex;
    if (!sent_ || index > *sent_) return Progress::waiting;
    return index < *sent_ ? Progress::sent : Progress::sending;
}

QSize RequestRows::sizeHint() const {
    return {400, rowCount() * rowHeight};
}

void RequestRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QFont localeFont = Theme::font(TextStyle::caption);
    const QFont titleFont = Theme::font(TextStyle::callout);
    const QFont monoFont = Theme::monospacedFont(TextStyle::caption);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics monoMetrics(monoFont);
    const int first = std::max(0, event->rect().top() / rowHeight);
    const int last = std::min(rowCount() - 1, event->rect().bottom() / rowHeight);
    for (int index = first; index <= last; ++index) {
        const Row& row = rows_[static_cast<size_t>(index)];
        const QRect line(0, index * rowHeight, width(), rowHeight);
        painter.setFont(localeFont);
        painter.setPen(Theme::color(ColorToken::text));
        painter.drawText(line.adjusted(0, 0, -(width() - requestLocaleWidth), 0),
                         Qt::AlignLeft | Qt::AlignVCenter, row.locale);
        // The request keeps its room; the title gives way when the row is narrow.
        const int requestWidth = std::min(monoMetrics.horizontalAdvance(row.request) + 1, width() / 2);
        const QRect request(width() - requestWidth, line.top(), requestWidth, rowHeight);
        painter.setFont(monoFont);
        painter.setPen(Theme::color(ColorToken::faintText));
        painter.drawText(request, Qt::AlignRight | Qt::AlignVCenter,
                         RowText::cut(row.request, monoFont, requestWidth, Qt::ElideMiddle));
        int titleRight = request.left() - requestGap;
        // While a run sends the plan, each request says where it stands before its path.
        if (sent_) {
            titleRight -= requestProgressWidth;
            paintProgress(painter, progress(index),
                          QRect(titleRight, line.top(), requestProgressWidth, rowHeight));
        }
        const int titleLeft = requestLocaleWidth;
        const int titleWidth = std::max(0, titleRight - requestGap - titleLeft);
        painter.setFont(titleFont);
        painter.setPen(Theme::color(ColorToken::text));
        painter.drawText(QRect(titleLeft, line.top(), titleWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(row.title, Qt::ElideRight, titleWidth));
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
