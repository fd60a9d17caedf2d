/*
 * Draws a draft as a row of four columns and works out how high that row must be. The static
 * `columns` is the one source of column positions: measuring, painting, tooltips and the label
 * over the current translation all go through it, as do the headings outside. Heights and painting
 * must also agree on fonts, line limit and spacing, or text is cut off. Widths come from the
 * view's viewport where there is one, since a row's own rectangle can lag behind it.
 */
#include "app/ui/apptext/DraftListDelegate.h"

#include "app/ui/apptext/DraftListModel.h"
#include "app/ui/components/LimitedText.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/table/RowText.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace lumo {

namespace {

// Cells wrap to show their whole text; this only bounds the work of one pathological text.
constexpr int draftTextLines = 200;
constexpr int draftOpinionDot = 7;

// The cast is unchecked: the index must be valid and come straight from a DraftListModel, not from
// a proxy model.
const DraftListEntry& draftEntryAt(const QModelIndex& index) {
    return static_cast<const DraftListModel*>(index.model())->entry(index.row());
}

int draftLineHeight(TextStyle style) {
    return QFontMetrics(Theme::font(style)).lineSpacing();
}

// Puts the opinions side by side on the first line and the notes below, one line each. An opinion
// takes a dot of 7, a gap of 5, its text and a gap of 10, so after a text 40 wide the next dot
// starts 62 further on. Opinions are neither wrapped nor shortened here; the caller's clip ends
// them at the column's edge.
void paintDraftOpinions(QPainter& painter, const QRect& box, const DraftListEntry& entry) {
    const QFont callout = Theme::font(TextStyle::callout);
    const QFontMetrics metrics(callout);
    painter.setFont(callout);
    if (entry.opinions.empty()) {
        painter.setPen(Theme::color(ColorToken::faintText));
        // drawText takes the baseline, hence the ascent added to the top of the box.
        painter.drawText(QPoint(box.x(), box.y() + metrics.ascent()), QStringLiteral("—"));
        return;
    }
    int x = box.x();
    const int middle = box.y() + metrics.height() / 2;
    for (const DraftListEntry::Opinion& opinion : entry.opinions) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(toneColor(opinion.tone, ColorToken::faintText)));
        painter.drawEllipse(QRectF(x, middle - draftOpinionDot / 2.0, draftOpinionDot, draftOpinionDot));
        x += draftOpinionDot + 5;
        painter.setPen(Theme::color(toneTextColor(opinion.tone, ColorToken::secondaryText)));
        painter.drawText(QPoint(x, box.y() + metrics.ascent()), opinion.text);
        x += metrics.horizontalAdvance(opinion.text) + 10;
    }
    const QFont caption = Theme::font(TextStyle::caption);
    const QFontMetrics captionMetrics(caption);
    painter.setFont(caption);
    painter.setPen(Theme::color(ColorToken::okay));
    // These steps must match the height rowHeight reserves. With a callout line of 16 and a
    // caption line of 13, two notes start at 17 and 31 and end at 44, which is 16 + 2 * 14.
    int y = box.y() + metrics.lineSpacing() + 1;
    for (const QString& note : entry.notes) {
        painter.drawText(QPoint(box.x(), y + captionMetrics.ascent()),
                         RowText::cut(note, caption, box.width()));
        y += captionMetrics.lineSpacing() + 1;
    }
}

// The row as the list shows it now: as wide as its viewport, which a row laid out at an earlier width
// or before a scroll bar came may not be yet; the headings measure the same width.
QRect draftShownRow(const QStyleOptionViewItem& option) {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    return view ? QRect(option.rect.x(), option.rect.y(), view->viewport()->width(), option.rect.height())
                : option.rect;
}

} // namespace

// Shares out what the three gaps leave. The first three widths are rounded down and the last
// column takes the rest, so no pixel is lost: 610 to share gives 164, 164, 146 and 136.
std::array<DraftListDelegate::Column, 4> DraftListDelegate::columns(int width) {
    constexpr std::array<double, 4> shares{0.27, 0.27, 0.24, 0.22};
    // A width smaller than the gaps gives columns of zero width, never negative ones.
    const int spread = std::max(0, width - 3 * columnSpacing);
    std::array<Column, 4> made{};
    int x = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const int columnWidth =
            i + 1 == made.size() ? std::max(0, width - x) : static_cast<int>(spread * shares[i]);
        made[i] = {x, columnWidth};
        x += columnWidth + columnSpacing;
    }
    return made;
}

// The lines a cell's text takes at its column's width; a text measured to fit one line is not
// laid out again.
int draftCellLines(const QString& text, qreal measuredWidth, int columnWidth) {
    // A line break needs a second line however narrow the text is, so the measured width alone
    // cannot decide.
    if (measuredWidth <= columnWidth && !text.contains(QLatin1Char('\n'))) return 1;
    // Same limit as in painting, so a cut text gets no more height than it fills.
    return LimitedText::lineCount(text, Theme::font(TextStyle::callout), columnWidth, draftTextLines);
}

// The row is as high as its tallest cell plus the spacing. With a callout line of 16 and a caption
// line of 13, a two-line text needs 32 and one note needs 16 + 14 = 30, so the text decides; with
// three notes the opinions need 58 and win. DraftListView::measure adds these heights up and
// sizeHint returns them, so both must pass the same width.
int DraftListDelegate::rowHeight(const DraftListEntry& entry, int width) {
    const auto shown = columns(width);
    const int lines = std::max({draftCellLines(entry.english, entry.englishWidth, shown[0].width),
                                draftCellLines(entry.translation, entry.translationWidth, shown[1].width),
                                draftCellLines(entry.means, entry.meansWidth, shown[2].width)});
    const int callout = draftLineHeight(TextStyle::callout);
    const int texts = callout * lines;
    const int opinions =
        callout + static_cast<int>(entry.notes.size()) * (draftLineHeight(TextStyle::caption) + 1);
    return std::max(texts, opinions) + rowSpacing;
}

DraftListDelegate::DraftListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void DraftListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const DraftListEntry& entry = draftEntryAt(index);
    // Restored at the end, so the clip of the last cell does not carry over to the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_Selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::color(ColorToken::accentFill));
        painter->drawRoundedRect(QRectF(option.rect), 4, 4);
    }
    const QRect row = draftShownRow(option);
    const auto shown = columns(row.width());
    // Half the row spacing lies above the cell and the rest below, using up what rowHeight added.
    const auto box = [&](size_t column) {
        return QRect(row.x() + shown[column].x, row.y() + rowSpacing / 2, shown[column].width,
                     row.height() - rowSpacing);
    };
    // Each cell keeps to its box, also when a measured width was a pixel or two short.
    const auto text = [&](size_t column, const QString& shown, ColorToken color) {
        painter->setClipRect(box(column));
        painter->setPen(Theme::color(color));
        LimitedText::paint(*painter, box(column), shown, draftTextLines);
    };
    // Set once for the three text cells, since the lambda sets only clip and colour. It has to be
    // the font draftCellLines counts lines with.
    painter->setFont(Theme::font(TextStyle::callout));
    text(0, entry.english, ColorToken::text);
    // The current row's translation is the selectable label over it.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view || !view->isPersistentEditorOpen(index)) text(1, entry.translation, ColorToken::text);
    text(2, entry.means, entry.faithful ? ColorToken::secondaryText : ColorToken::okay);
    painter->setClipRect(box(3));
    paintDraftOpinions(*painter, box(3), entry);
    painter->restore();
}

// Must stay the same box as column 1 in paint, or the translation would jump when its row becomes
// current.
QRect DraftListDelegate::translationBox(const QRect& row) {
    const auto shown = columns(row.width());
    return {row.x() + shown[1].x, row.y() + rowSpacing / 2, shown[1].width, row.height() - rowSpacing};
}

// The editor is a label for selecting text, not for changing it. DraftListView opens it for the
// current row; wrapping and top-left alignment keep it in line with the painted cells.
QWidget* DraftListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* label = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout), parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
    return label;
}

void DraftListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Relies on createEditor making nothing but a ThemedLabel.
    static_cast<ThemedLabel*>(editor)->setText(draftEntryAt(index).translation);
}

// Left empty because the label cannot change the translation, so there is nothing to write back.
void DraftListDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {}

void DraftListDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    // Follows the viewport's width as paint does, so label and columns stay aligned when a scroll
    // bar appears.
    editor->setGeometry(translationBox(draftShownRow(option)));
}

QSize DraftListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The width DraftListView::measure uses too, so the rows add up to the height it gave the
    // view.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, rowHeight(draftEntryAt(index), width)};
}

bool DraftListDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid()) return false;
    const DraftListEntry& entry = draftEntryAt(index);
    const auto shown = columns(draftShownRow(option).width());
    // Measured from the row's left edge, like the column positions. Each test is against the start
    // of the next column, so the gap after a column still shows that column's tip.
    const int x = event->pos().x() - option.rect.x();
    QString tip;
    if (x < shown[1].x) {
        // The key is added below the English, but shown just once when the two are the same.
        tip = entry.english == entry.key ? entry.key : entry.english + QStringLiteral("\n\n") + entry.key;
    } else if (x < shown[2].x) {
        tip = entry.translation;
    } else if (x < shown[3].x) {
        tip = entry.means;
    } else {
        // Each opinion is followed by its own explanation if it has one, with a blank line between
        // opinions.
        QStringList tips;
        for (const auto& opinion : entry.opinions)
            tips << opinion.text +
                        (opinion.toolTip.isEmpty() ? QString() : QStringLiteral("\n") + opinion.toolTip);
        tip = tips.join(QStringLiteral("\n\n"));
    }
    // With no text for the column, such as a draft without opinions, the event is reported as not
    // handled.
    if (tip.isEmpty()) return false;
    QToolTip::showText(event->globalPos(), plainText(tip), view);
    return true;
}

} // namespace lumo
