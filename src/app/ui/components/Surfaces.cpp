/*
 * Builds cards, headers, filled areas and dividers from theme colours. A CardSurface fills its
 * rounded shape beneath its children, and a Corners child kept on top paints over the corners with
 * what backdrop finds behind the card, then strokes the border. That search climbs the parents and
 * relies on FilledArea and CardSurface being recognisable by type. Both look their colours up at
 * paint time, so a change of appearance needs only a repaint.
 */
#include "app/ui/components/Surfaces.h"

#include "app/ui/components/Outline.h"
#include "app/ui/components/Symbols.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QEvent>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumo {

namespace {

constexpr double cardSurfaceRadius = 8;

// Shared by the card's fill and the corner cover, so the two meet along the same curve.
QPainterPath cardSurfaceShape(const QRectF& rect) {
    QPainterPath shape;
    shape.addRoundedRect(rect, cardSurfaceRadius, cardSurfaceRadius);
    return shape;
}

} // namespace

// Above the card's content: covers what the content draws outside the rounded corners with what
// lies behind the card (or clears it on a card that is a window), then strokes the border.
class CardSurface::Corners : public QWidget {
public:
    explicit Corners(CardSurface& card) : QWidget(&card), card_(card) {
        // The overlay spans the whole card: without this it would take the clicks meant for the
        // content. No system background is drawn, so the content shows through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        // The full rectangle less the rounded shape leaves just the four corner pieces.
        outside = outside.subtracted(cardSurfaceShape(QRectF(rect())));
        if (const auto backdrop = card_.backdrop()) {
            painter.fillPath(outside, *backdrop);
        } else {
            // Clear erases whatever it covers, so the normal mode has to be back before the border
            // is stroked.
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(outside, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        QPen pen(Theme::color(ColorToken::border), 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen 1 wide is centred on its path. Moved in by 0.5, the left edge runs at x = 0.5 and
        // covers 0 to 1, wholly inside the widget. The radius shrinks by the same 0.5 to 7.5,
        // which keeps the curve parallel to the fill's.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardSurfaceRadius - 0.5, cardSurfaceRadius - 0.5);
    }

private:
    CardSurface& card_;
};

CardSurface::CardSurface(QWidget* parent) : QWidget(parent) {
    corners_ = new Corners(*this);
    setAttribute(Qt::WA_StyledBackground, false);
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

// Starts at the parent, so a widget's own fill doesn't count. The type checks come before the
// window check, so a FilledArea that is itself the window still gives its colour. No result means
// the caller has to find a colour elsewhere.
std::optional<ColorToken> themedColorBehind(const QWidget& widget) {
    for (const QWidget* behind = widget.parentWidget(); behind; behind = behind->parentWidget()) {
        if (const auto* area = qobject_cast<const FilledArea*>(behind)) return area->fill();
        if (qobject_cast<const CardSurface*>(behind)) return ColorToken::surface;
        if (behind->autoFillBackground() || behind->isWindow()) break;
    }
    return std::nullopt;
}

// Tries in order the theme colour behind, the palette colour of the nearest ancestor that fills
// its background, and the card's own window colour. An empty result is kept for a card that is a
// window and tells Corners to clear instead of paint.
std::optional<QColor> CardSurface::backdrop() const {
    if (isWindow()) return std::nullopt;
    if (const auto token = themedColorBehind(*this)) return Theme::color(*token);
    for (const QWidget* behind = parentWidget(); behind; behind = behind->parentWidget())
        if (behind->autoFillBackground()) return behind->palette().color(behind->backgroundRole());
    return palette().color(QPalette::Window);
}

// The corners stay above every child, whenever one comes or the card changes size.
bool CardSurface::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::Show:
    case QEvent::Resize:
        // Adding the corners in the constructor already sends ChildAdded, before the pointer is
        // set, hence the check. Qt stacks a new child above its siblings, so the corners must be
        // raised again after each one.
        if (corners_) {
            corners_->setGeometry(rect());
            corners_->raise();
        }
        break;
    default:
        break;
    }
    return handled;
}

void CardSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(cardSurfaceShape(QRectF(rect())), Theme::color(ColorToken::surface));
}

// Fills the shape only. There is no overlay here, so nothing clips what the list draws near the
// corners afterwards.
void CardSurface::paint(QPainter& painter, const QRectF& card) {
    paintOutline(painter, card, cardSurfaceRadius, {.fill = Theme::color(ColorToken::surface)});
}

Card::Card(QWidget* parent) : Card(CardPadding::regular, parent) {}

Card::Card(CardPadding room, QWidget* parent) : CardSurface(parent), content_(new QVBoxLayout(this)) {
    const bool roomy = room == CardPadding::roomy;
    // `padding` is the class constant here; a parameter of that name would hide it.
    const int around = roomy ? 18 : padding;
    content_->setContentsMargins(around, around, around, around);
    content_->setSpacing(roomy ? 14 : 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The symbol and title form one row, added first to the content layout, so whatever is added later
// lands below it. The stretch at the end holds both to the left.
AgentCard::AgentCard(const QString& title, const QString& symbol, QWidget* parent) : Card(parent) {
    auto* label = new QWidget(this);
    auto* row = new QHBoxLayout(label);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolView(symbol, ColorToken::accent, 13, QFont::DemiBold, label));
    row->addWidget(new ThemedLabel(title, ColorToken::text, Theme::font(TextStyle::callout, QFont::DemiBold), label));
    row->addStretch(1);
    content().addWidget(label);
}

// The text is upper-cased once, here at construction.
CapsLabel::CapsLabel(const QString& text, ColorToken color, QWidget* parent)
    : ThemedLabel(text.toUpper(), color, Theme::capsFont(), parent) {}

// The title block takes all spare width, which pushes the trailing widget to the right edge.
// Without a subtitle `subtitle_` stays null, so callers of subtitle() must check it.
ScreenHeader::ScreenHeader(const QString& title, const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto* block = new QVBoxLayout();
    block->setSpacing(3);
    QFont titleFont = Theme::font(TextStyle::title1, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.33);
    title_ = new ThemedLabel(title, ColorToken::text, titleFont, this);
    block->addWidget(title_, 0, Qt::AlignLeft);
    if (!subtitle.isEmpty()) {
        subtitle_ = new ThemedLabel(subtitle, ColorToken::secondaryText, Theme::font(TextStyle::body), this);
        subtitle_->setWordWrap(true);
        subtitle_->setMaximumWidth(680);
        // Held left by a stretch rather than an alignment flag: an aligned item is laid out at its
        // size hint, and the wrapped text would get the height of that width, not of its own.
        auto* line = new QHBoxLayout();
        line->addWidget(subtitle_, 1);
        line->addStretch(0);
        block->addLayout(line);
    }
    row->addLayout(block, 1);
    if (trailing) row->addWidget(trailing, 0, Qt::AlignBottom);
}

void ScreenHeader::land(const QString& step, const QString& whatHappened) {
    // Step "Scan" with "Saved" gives "Saved. Scan step"; without an event it is just "Scan step".
    // The description is set before the focus moves, so it is in place when a screen reader
    // announces the title.
    const QString where = tr("%1 step").arg(step);
    title_->setAccessibleDescription(whatHappened.isEmpty() ? where : tr("%1. %2").arg(whatHappened, where));
    // Click focus keeps the title out of the Tab order.
    title_->setFocusPolicy(Qt::ClickFocus);
    title_->setFocus(Qt::OtherFocusReason);
}

// The fill has no setter: it stays the token given here, and the colour is looked up at each
// paint.
FilledArea::FilledArea(ColorToken fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    connect(&Appearance::shared(), &Appearance::changed, this, qOverload<>(&QWidget::update));
}

void FilledArea::setTopHairline(bool on) {
    hairline_ = on;
    update();
}

void FilledArea::setCornerRadius(double radius) {
    radius_ = radius;
    update();
}

// Square corners take the plain rectangle fill. The hairline goes last, since the fill would cover
// it, and it spans the full width even when the corners are rounded.
void FilledArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (radius_ > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(fill_));
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    } else {
        painter.fillRect(rect(), Theme::color(fill_));
    }
    if (hairline_) painter.fillRect(QRect(0, 0, width(), 1), Theme::color(ColorToken::border));
}

// Fixes the thickness at 1 and lets the length grow. The orientation needn't be stored, because
// painting fills the whole rectangle either way.
Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void Divider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), Theme::color(ColorToken::border));
}

} // namespace lumo
