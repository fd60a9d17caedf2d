/*
 * Paints a column of draft cards in one widget, with no child widgets to lay themselves out, so
 * measuring, painting and hit testing have to agree on the same geometry. setDrafts prepares the
 * display texts and changed fields and marks the cached heights stale; heightForWidth fills that
 * cache, and cardTop and moveBackRect find places from it. The sizing helpers at the top are
 * shared by measuring and painting, so a size changed there changes in both. The link on card N is
 * action N, and triggering it only emits moveBackRequested: the rows stay until setDrafts is
 * called again.
 */
#include "app/ui/ship/ApprovedDraftRows.h"

#include "app/model/PlaceNames.h"
#include "app/model/Tone.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/Surfaces.h"
#include "app/ui/components/Theme.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <climits>

namespace lumo {

namespace {

// Taken from Card so that painted cards keep the same inset as cards built from widgets.
constexpr int draftPadding = Card::padding;
// Serves both across, between the parts of a header or field, and down, between header, fields and
// link.
constexpr int draftSpacing = 8;
// The ship screen's room between cards.
constexpr int draftCardGap = 16;
constexpr int draftCheckSize = 20;
constexpr int draftLabelWidth = 90;
constexpr int draftValueGap = 2;
constexpr int draftDotSize = 7;
constexpr int draftHintWidth = 600;

QFont draftHeadlineFont() {
    return Theme::font(TextStyle::headline, QFont::DemiBold);
}

QFont draftCaptionFont() {
    return Theme::font(TextStyle::caption);
}

QFont draftPillFont() {
    return Theme::font(TextStyle::caption, QFont::Medium);
}

QFont draftCalloutFont(bool struck = false) {
    QFont font = Theme::font(TextStyle::callout);
    font.setStrikeOut(struck);
    return font;
}

// Struck-out text is measured here with the plain font too, since the strike line changes neither
// wrapping nor height. INT_MAX leaves the height open, and the width is held at 1 or more so that
// a very narrow widget still gives a usable rectangle.
int draftWrappedHeight(const QString& text, int width) {
    return QFontMetrics(draftCalloutFont())
        .boundingRect(QRect(0, 0, std::max(1, width), INT_MAX), Qt::TextWordWrap | Qt::AlignLeft, text)
        .height();
}

// The pill's room at the end of the header: its dot, 6 and its text.
int draftPillWidth(const QString& pill) {
    return QFontMetrics(draftPillFont()).horizontalAdvance(pill) + 6 + draftDotSize;
}

// What the language's name has between the check and the locale code: it wraps there.
int draftLanguageWidth(const QString& locale, const QString& pill, int innerWidth) {
    // With a locale code 30 wide and a pill 70 wide, 20 + 8 + 8 + 30 + 8 + 70 = 144 is taken. An
    // inner width of 500 leaves the name 356, and one of 100 would leave -44, which becomes 1.
    const int locked = draftCheckSize + draftSpacing + draftSpacing +
                       QFontMetrics(draftCaptionFont()).horizontalAdvance(locale) + draftSpacing +
                       draftPillWidth(pill);
    return std::max(1, innerWidth - locked);
}

int draftHeaderHeight(const QString& language, const QString& locale, const QString& pill, int innerWidth) {
    const int name = QFontMetrics(draftHeadlineFont())
                         .boundingRect(QRect(0, 0, draftLanguageWidth(locale, pill, innerWidth), INT_MAX),
                                       Qt::TextWordWrap | Qt::AlignLeft, language)
                         .height();
    // The check and one headline line set the least height; a wrapped name raises it. A name of
    // two lines measuring 44 makes the header 44 high, while one measuring 18 still gets at least
    // the check's 20.
    return std::max({draftCheckSize, QFontMetrics(draftHeadlineFont()).height(), name});
}

int draftLinkHeight() {
    return QFontMetrics(draftCalloutFont()).height() + 2;
}

// Goes through the class's tr, so the text is looked up in the class's translation context
// although this is a free function.
QString draftMoveBackText() {
    return ApprovedDraftRows::tr("Move back to draft");
}

int draftValuesWidth(int innerWidth) {
    // An inner width of 500 leaves 500 - 90 - 8 = 402 for the values.
    return std::max(1, innerWidth - draftLabelWidth - draftSpacing);
}

// Has to follow the way paintField stacks the texts. A draft 34 high under a live value 17 high
// gives 34 + 17 + 2 = 53. The last line keeps room for the label when the values are lower than
// one line.
int draftFieldHeight(const UploadPreview::ChangedField& field, int innerWidth) {
    const int valuesWidth = draftValuesWidth(innerWidth);
    int values = draftWrappedHeight(QString::fromStdString(field.draft), valuesWidth);
    if (field.live && !field.live->empty())
        values += draftWrappedHeight(QString::fromStdString(*field.live), valuesWidth) + draftValueGap;
    return std::max(values, QFontMetrics(draftCalloutFont()).height());
}

} // namespace

ApprovedDraftRows::ApprovedDraftRows(QWidget* parent) : PaintedActionList(parent) {
    setAccessibleName(tr("Approved drafts"));
    // The height follows from how the texts wrap at a given width, so the policy announces that to
    // the layout.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Colours are looked up during painting, so a repaint is enough to pick up the new ones.
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ApprovedDraftRows::setDrafts(std::vector<Draft> drafts) {
    // The sizes are compared first because std::equal is given no end for rows_: with more drafts
    // than rows it would read past the last row.
    const bool same = drafts.size() == rows_.size() &&
                      std::equal(drafts.begin(), drafts.end(), rows_.begin(),
                                 [](const Draft& draft, const Row& row) { return draft == row.draft; });
    // Leaving here keeps the measured heights and avoids announcing actions that haven't changed.
    if (same) return;
    rows_.clear();
    rows_.reserve(drafts.size());
    for (auto& draft : drafts) {
        Row row;
        row.language = QString::fromStdString(PlaceNames::languageName(draft.proposal.locale));
        row.locale = QString::fromStdString(draft.proposal.locale);
        row.pill =
            QString::fromStdString(UploadPreview::draftPill(draft.live.has_value(), draft.listingRead));
        row.pillTone = UploadPreview::draftPillTone(draft.listingRead);
        row.fields =
            UploadPreview::changedFields(draft.live ? &*draft.live : nullptr, draft.proposal.listing);
        // Moved last, as the lines above still read the draft.
        row.draft = std::move(draft);
        rows_.push_back(std::move(row));
    }
    // No real width is -1, so the next heightForWidth measures again even if the widget's width
    // stays the same. This comes before the calls below, so that whoever asks for a place in
    // response gets the new rows' layout.
    measuredWidth_ = -1;
    actionsChanged();
    updateGeometry();
    update();
}

// Must add up the same parts that paintCard draws. With a header of 20, a link of 19 and fields of
// 17 and 53, the height is the two paddings plus 20 + 8 + 19 + 8 + 17 + 8 + 53 = 133.
int ApprovedDraftRows::cardHeight(const Row& row, int width) const {
    const int inner = width - 2 * draftPadding;
    int height = 2 * draftPadding + draftHeaderHeight(row.language, row.locale, row.pill, inner) +
                 draftSpacing + draftLinkHeight();
    for (const auto& field : row.fields)
        height += draftSpacing + draftFieldHeight(field, inner);
    return height;
}

// Measuring text is repeated only when the width or the rows change. The cache holds one width at
// a time, so asking about another width, as sizeHint does with 600, replaces the heights.
int ApprovedDraftRows::heightForWidth(int width) const {
    if (width != measuredWidth_) {
        measuredHeights_.clear();
        for (const auto& row : rows_)
            measuredHeights_.push_back(cardHeight(row, width));
        measuredWidth_ = width;
    }
    int height = 0;
    for (const int card : measuredHeights_)
        height += card;
    // Gaps lie only between cards: heights of 100, 80 and 120 give 300 + 2 * 16 = 332. Without
    // rows the max keeps the gap count from becoming -1, and the height is 0.
    return height + draftCardGap * std::max(0, rowCount() - 1);
}

int ApprovedDraftRows::cardTop(int row) const {
    // Called for its effect on the cache, not for its result: a layout may last have asked about a
    // different width. The sum below then reads heights for the present width, so row 2 after
    // cards of 100 and 80 starts at 100 + 16 + 80 + 16 = 212.
    heightForWidth(width());
    int top = 0;
    for (int index = 0; index < row; ++index)
        top += measuredHeights_[static_cast<size_t>(index)] + draftCardGap;
    return top;
}

QSize ApprovedDraftRows::sizeHint() const {
    return {draftHintWidth, heightForWidth(draftHintWidth)};
}

QSize ApprovedDraftRows::minimumSizeHint() const {
    // Sets no lower bound of its own, so the widget can become narrower than its preferred width
    // and wrap its texts.
    return {0, 0};
}

// Places the link upwards from the card's bottom padding, so the fields needn't be walked again.
// Painting, the tip and the action's rectangle share this result, which keeps the drawn link and
// the reachable one in the same place. A row out of range makes at() throw.
QRect ApprovedDraftRows::moveBackRect(int row) const {
    const int bottom = cardTop(row) + measuredHeights_.at(static_cast<size_t>(row)) - draftPadding;
    const int linkWidth = QFontMetrics(draftCalloutFont()).horizontalAdvance(draftMoveBackText()) + 2;
    return {draftPadding, bottom - draftLinkHeight(), linkWidth, draftLinkHeight()};
}

QString ApprovedDraftRows::actionName(int) const {
    return draftMoveBackText();
}

QString ApprovedDraftRows::actionDescription(int action) const {
    const Row& row = rows_.at(static_cast<size_t>(action));
    const QString draft = row.language + " (" + row.locale + ")";
    // The link's name is the same on each card, so the description tells them apart, for example
    // "German (de)", followed by ". " and the reason while one is set.
    return heldReason_.isEmpty() ? draft : draft + ". " + heldReason_;
}

std::optional<PaintedItems::Item> ApprovedDraftRows::actionContent(int action) const {
    const Row& row = rows_.at(static_cast<size_t>(action));
    Item card;
    card.name = row.language + ", " + row.locale + ", " + row.pill;
    QStringList changes;
    for (const auto& field : row.fields) {
        QString change = QString::fromStdString(field.label) + ": " + QString::fromStdString(field.draft);
        // Follows the painted card: the live value is mentioned only if it has text, as in "Title:
        // New (now: Old)".
        if (field.live && !field.live->empty())
            change += " (" + tr("now: %1").arg(QString::fromStdString(*field.live)) + ")";
        changes << change;
    }
    card.description = changes.join(". ");
    card.role = QAccessible::RowHeader;
    const QRect link = moveBackRect(action);
    // Ends where the link begins, so the card's item and the link's action don't overlap.
    card.rect = QRect(0, cardTop(action), width(), link.top() - cardTop(action));
    return card;
}

void ApprovedDraftRows::setHeldReason(const QString& reason) {
    if (heldReason_ == reason) return;
    heldReason_ = reason;
    // The reason is part of the descriptions but is neither painted nor measured, so no repaint or
    // new layout is asked for.
    actionsChanged();
}

bool ApprovedDraftRows::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return PaintedActionList::event(event);
    // Over a link its tip, as a disabled button shows one; a disabled widget still gets the event.
    const QPoint point = static_cast<QHelpEvent*>(event)->pos();
    // With no reason set the loop doesn't run, and the event goes on to the base class.
    for (int row = 0; row < rowCount() && !heldReason_.isEmpty(); ++row) {
        const QRect link = moveBackRect(row);
        if (!link.contains(point)) continue;
        // Passing the link's rectangle makes the tip disappear once the pointer leaves that link.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), heldReason_, this, link);
        return true;
    }
    return PaintedActionList::event(event);
}

void ApprovedDraftRows::triggerAction(int action) {
    // A copy: the reload that follows takes the row away. A failure is the model's message.
    const Proposal proposal = rows_.at(static_cast<size_t>(action)).draft.proposal;
    Q_EMIT moveBackRequested(proposal);
}

void ApprovedDraftRows::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < rowCount(); ++index) {
        const QRect card(0, cardTop(index), width(), measuredHeights_[static_cast<size_t>(index)]);
        // Cards outside the area to be repainted are skipped, which saves wrapping and drawing
        // their texts.
        if (card.intersects(event->rect()))
            paintCard(painter, rows_[static_cast<size_t>(index)], card, index);
    }
    // Comes after the cards, so that no card surface is painted over it.
    paintFocusedAction(painter);
}

void ApprovedDraftRows::paintCard(QPainter& painter, const Row& row, const QRect& card, int index) const {
    CardSurface::paint(painter, card);
    const QRect inner = card.adjusted(draftPadding, draftPadding, -draftPadding, -draftPadding);
    const int header = draftHeaderHeight(row.language, row.locale, row.pill, inner.width());
    paintHeader(painter, row, QRect(inner.left(), inner.top(), inner.width(), header));
    int top = inner.top() + header;
    // paintField returns the field's height without the gap above it, so the gap is added both to
    // the place it draws at and to the running top. With the header ending at 40, a field 17 high
    // is drawn at 48 and top becomes 65.
    for (const auto& field : row.fields)
        top += draftSpacing + paintField(painter, field, inner.left(), top + draftSpacing, inner.width());
    QFont link = draftCalloutFont();
    link.setUnderline(index == hoveredAction());
    // The link has no button to show its state: disabled makes it faint, pressed makes it
    // translucent, and hovering underlines it above.
    const QColor linkColor = Theme::translucent(isEnabled() ? ColorToken::accentStrong : ColorToken::faintText,
                                                index == pressedAction() ? 0.7 : 1.0);
    painter.setFont(link);
    painter.setPen(linkColor);
    painter.drawText(moveBackRect(index), Qt::AlignCenter | Qt::TextSingleLine, draftMoveBackText());
}

void ApprovedDraftRows::paintHeader(QPainter& painter, const Row& row, const QRect& line) const {
    CheckDot::paint(painter, QPointF(line.left(), line.top() + (line.height() - draftCheckSize) / 2.0));
    // The pill at the end: a dot and its text.
    const QFontMetrics pillMetrics(draftPillFont());
    const int pillTextWidth = pillMetrics.horizontalAdvance(row.pill);
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. A line from 0 with
    // width 500 has right() 499; a text 57 wide then starts at 443 and the dot at 430.
    const int pillLeft = line.right() + 1 - pillTextWidth - 6 - draftDotSize;
    // The dot is filled without an outline; the pen is set again before the pill's text is drawn.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(toneColor(row.pillTone, ColorToken::faintText)));
    painter.drawEllipse(
        QRectF(pillLeft, line.top() + (line.height() - draftDotSize) / 2.0, draftDotSize, draftDotSize));
    painter.setFont(draftPillFont());
    painter.setPen(Theme::color(toneColor(row.pillTone, ColorToken::secondaryText)));
    painter.drawText(QRect(line.right() + 1 - pillTextWidth, line.top(), pillTextWidth, line.height()),
                     Qt::AlignRight | Qt::AlignVCenter, row.pill);
    // The language's name wraps in its room, the locale code after its widest line.
    int left = line.left() + draftCheckSize + draftSpacing;
    const QFontMetrics headline(draftHeadlineFont());
    // Measured with the same room as in draftHeaderHeight, so the name breaks into the lines the
    // header was made high enough for.
    const QRect name =
        headline.boundingRect(QRect(0, 0, draftLanguageWidth(row.locale, row.pill, line.width()), INT_MAX),
                              Qt::TextWordWrap | Qt::AlignLeft, row.language);
    painter.setFont(draftHeadlineFont());
    painter.setPen(Theme::color(ColorToken::text));
    painter.drawText(QRect(left, line.top(), name.width() + 1, line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, row.language);
    left += name.width() + 1 + draftSpacing;
    painter.setFont(draftCaptionFont());
    painter.setPen(Theme::color(ColorToken::secondaryText));
    // The locale code may use what is left before the pill; the max keeps that width from going
    // negative in a narrow card.
    painter.drawText(QRect(left, line.top(), std::max(0, pillLeft - draftSpacing - left), line.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, row.locale);
}

int ApprovedDraftRows::paintField(QPainter& painter, const UploadPreview::ChangedField& field, int left,
                                  int top, int width) const {
    const int lineHeight = QFontMetrics(draftCalloutFont()).height();
    painter.setFont(draftCalloutFont());
    painter.setPen(Theme::color(ColorToken::secondaryText));
    painter.drawText(QRect(left, top, draftLabelWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(field.label));
    const int valuesLeft = left + draftLabelWidth + draftSpacing;
    const int valuesWidth = draftValuesWidth(width);
    int valueTop = top;
    if (field.live && !field.live->empty()) {
        const QString live = QString::fromStdString(*field.live);
        const int height = draftWrappedHeight(live, valuesWidth);
        painter.setFont(draftCalloutFont(true));
        // Only the font changes here: the live value keeps the secondary colour set for the label,
        // and the draft below switches to the main text colour.
        painter.drawText(QRect(valuesLeft, valueTop, valuesWidth, height), Qt::TextWordWrap | Qt::AlignLeft,
                         live);
        valueTop += height + draftValueGap;
    }
    const QString draft = QString::fromStdString(field.draft);
    const int height = draftWrappedHeight(draft, valuesWidth);
    painter.setFont(draftCalloutFont());
    painter.setPen(Theme::color(ColorToken::text));
    painter.drawText(QRect(valuesLeft, valueTop, valuesWidth, height), Qt::TextWordWrap | Qt::AlignLeft,
                     draft);
    // Returns the measured height and not the distance drawn, so the next field starts where
    // cardHeight reckoned with it, even when one line of label is higher than the values.
    return draftFieldHeight(field, width);
}

} // namespace lumo
