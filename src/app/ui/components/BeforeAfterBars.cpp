/*
 * Compares two values as two horizontal bars scaled to the larger one, with titles and numbers
 * unless compact. Values become shares of the width, and applyTexts pushes shares, colours and
 * texts to the child widgets; construction, set, each animation step and a change of appearance
 * all end there. During a slide only the shares move, while the values are already the new ones.
 * paintCompact draws the same pair straight onto a painter, without a widget.
 */
#include "app/ui/components/BeforeAfterBars.h"

#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace lumo {

namespace {

std::pair<double, double> beforeAfterShares(double before, double after) {
    // The larger value fills the width: 20 and 50 give 0.4 and 1. The small floor keeps two zeros
    // from dividing by zero, giving 0 and 0, and a negative value ends as an empty share.
    const double scale = std::max({before, after, 0.0001});
    return {std::max(0.0, before / scale), std::max(0.0, after / scale)};
}

// The before bar in faint text, the after bar in the tone's colour (the text colour, faded, for none).
std::pair<QColor, QColor> beforeAfterFills(Tone tone) {
    QColor before = Theme::color(ColorToken::faintText);
    before.setAlphaF(0.55f);
    QColor after = Theme::color(toneColor(tone, ColorToken::text));
    // Without a tone both bars are equally faded, so neither stands out as good or bad.
    if (tone == Tone::none) after.setAlphaF(0.55f);
    return {before, after};
}

// One bar from the leading edge: its share of the width, never under 3 px.
void paintBeforeAfterBar(QPainter& painter, const QRectF& box, double share, const QColor& fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(box.left(), box.top(), std::max(3.0, box.width() * share), box.height()),
                            3, 3);
}

// To a screen reader the bars are one element named by both values; their labels aren't read apart.
class BeforeAfterBarsAccessible : public QAccessibleWidget {
public:
    explicit BeforeAfterBarsAccessible(QWidget* bars) : QAccessibleWidget(bars, QAccessible::StaticText) {}
    // The four child queries have to agree: a count of 0 with a child still found by position
    // would let a screen reader reach the labels.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* beforeAfterBarsAccessible(const QString&, QObject* object) {
    // Qt asks the installed factories about every kind of object; null for the others lets it go
    // on to the next one.
    if (auto* bars = qobject_cast<BeforeAfterBars*>(object)) return new BeforeAfterBarsAccessible(bars);
    return nullptr;
}

} // namespace

// One bar: from the leading edge, its share of the width (never under 3 px), no track behind it.
// The rounded bar is kept as a pixmap, so a repaint that leaves it as it is only copies it.
class BeforeAfterBars::Track : public QWidget {
public:
    Track(int height, QWidget* parent) : QWidget(parent) {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void set(double share, QColor fill) {
        share_ = share;
        fill_ = fill;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Has the same 3 px floor as paintBeforeAfterBar, so the pixmap is wide enough for the bar
        // drawn in it.
        const double length = std::max(3.0, width() * share_);
        const double ratio = devicePixelRatioF();
        // Compares what the bar looks like, not its share: on a track 100 wide, shares of 0.01 and
        // 0.02 both give 3 px and need no new drawing.
        if (length != barLength_ || fill_ != barFill_ || ratio != bar_.devicePixelRatio() ||
            height() != barHeight_)
            drawBar(length, ratio);
        QPainter(this).drawPixmap(0, 0, bar_);
    }

private:
    void drawBar(double length, double ratio) {
        // Sized in device pixels and rounded up, so a fractional length isn't cut off: 50.3 at
        // ratio 2 takes 101 pixels.
        bar_ = QPixmap(static_cast<int>(std::ceil(length * ratio)),
                       static_cast<int>(std::ceil(height() * ratio)));
        // Set before the painter is opened, so the drawing below is in the widget's own units.
        bar_.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, and the area around the rounded corners must show
        // what lies behind.
        bar_.fill(Qt::transparent);
        QPainter painter(&bar_);
        painter.setRenderHint(QPainter::Antialiasing);
        // The box is the full track, because the share is applied inside; passing the bar's length
        // would shrink it twice.
        paintBeforeAfterBar(painter, QRectF(0, 0, width(), height()), share_, fill_);
        barLength_ = length;
        barHeight_ = height();
        barFill_ = fill_;
    }

    double share_ = 0;
    QColor fill_;
    QPixmap bar_;
    // No real bar has this length, so the first paint always draws the pixmap.
    double barLength_ = -1;
    int barHeight_ = -1;
    QColor barFill_;
};

BeforeAfterBars::BeforeAfterBars(double before, double after, Tone tone, Format format, bool compact,
                                 QWidget* parent)
    : QWidget(parent), before_(before), after_(after), tone_(tone), format_(std::move(format)),
      compact_(compact) {
    // A static initialiser runs once per process, so the factory isn't installed again for every
    // pair of bars.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&beforeAfterBarsAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // Only the bar column takes spare width; fixed titles and a least number width help the bars
    // of several such widgets line up.
    grid->setColumnStretch(1, 1);
    const QString titles[2] = {tr("Before"), tr("After")};
    for (int row = 0; row < 2; ++row) {
        tracks_[row] = new Track(compact ? 6 : 10, this);
        grid->addWidget(tracks_[row], row, 1, Qt::AlignVCenter);
        // A compact pair has no titles or numbers, so applyTexts must return before it touches
        // numbers_.
        if (compact) continue;
        auto* title = new ThemedLabel(titles[row], ColorToken::secondaryText,
                                      Theme::font(TextStyle::caption2, QFont::Medium), this);
        title->setFixedWidth(36);
        grid->addWidget(title, row, 0);
        numbers_[row] = new ThemedLabel({}, ColorToken::secondaryText,
                                        Theme::tabularFont(TextStyle::caption, QFont::DemiBold), this);
        numbers_[row]->setMinimumWidth(34);
        numbers_[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(numbers_[row], row, 2);
    }
    // Set before applyTexts, which hands the shares to the tracks, so the first showing doesn't
    // slide.
    std::tie(shares_[0], shares_[1]) = beforeAfterShares(before, after);
    applyTexts();
    // A repaint alone wouldn't do: the tracks hold finished colours and must be given new ones.
    connect(&Appearance::shared(), &Appearance::changed, this, &BeforeAfterBars::applyTexts);
}

void BeforeAfterBars::set(double before, double after, Tone tone, bool animated) {
    before_ = before;
    after_ = after;
    tone_ = tone;
    const auto [beforeShare, afterShare] = beforeAfterShares(before, after);
    // Starts from the shares on show, not the last target, so a call in the middle of a slide goes
    // on without a jump.
    const double from[2] = {shares_[0], shares_[1]};
    // Stopped first, or two animations would write the same shares in turn.
    if (slide_) slide_->stop();
    if (!animated) {
        shares_[0] = beforeShare;
        shares_[1] = afterShare;
        applyTexts();
        return;
    }
    slide_ = Motion::run(this, Motion::settle(), 0.0, 1.0,
                         [this, from, beforeShare, afterShare](const QVariant& value) {
                             const double t = value.toDouble();
                             // Moves in proportion: from 0.4 to 0.8, halfway is 0.6. The start is
                             // captured by value, as shares_ itself changes with each step.
                             shares_[0] = from[0] + (beforeShare - from[0]) * t;
                             shares_[1] = from[1] + (afterShare - from[1]) * t;
                             applyTexts();
                         });
    // Shows the new numbers, tone and accessible name at once, without waiting for the first
    // animation step.
    applyTexts();
}

void BeforeAfterBars::paintCompact(QPainter& painter, const QRectF& box, double before, double after,
                                   Tone tone) {
    const auto [beforeShare, afterShare] = beforeAfterShares(before, after);
    const auto [beforeFill, afterFill] = beforeAfterFills(tone);
    paintBeforeAfterBar(painter, QRectF(box.left(), box.top(), box.width(), 6), beforeShare, beforeFill);
    // The second bar starts 10 px down, a 6 px bar and a 4 px gap, as in the compact widget. The
    // pair is 16 px tall whatever the height of the box.
    paintBeforeAfterBar(painter, QRectF(box.left(), box.top() + 10, box.width(), 6), afterShare, afterFill);
}

void BeforeAfterBars::applyTexts() {
    const auto [beforeFill, afterFill] = beforeAfterFills(tone_);
    tracks_[0]->set(shares_[0], beforeFill);
    tracks_[1]->set(shares_[1], afterFill);
    const QString beforeText = format_(before_);
    const QString afterText = format_(after_);
    // Built from the values, not the shares, so a screen reader hears the final figures even
    // during a slide.
    setAccessibleName(tr("Before %1, after %2").arg(beforeText, afterText));
    if (compact_) return;
    numbers_[0]->setText(beforeText);
    numbers_[1]->setText(afterText);
    // Only the after number takes the tone; the before number keeps its secondary colour as the
    // reference.
    numbers_[1]->setColorToken(toneTextColor(tone_, ColorToken::text));
}

} // namespace lumo
