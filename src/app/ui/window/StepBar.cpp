/*
 * Draws a row of step items that share one layout number and one underline. A new width or step
 * leads to chooseLayout, which measures the items and has each bring its badge and title in or
 * out; as their widths change, the row moves the items, and the bar's event filter moves the
 * underline after them. The items read the layout and the hover from the bar and the selected step
 * from the model. Agent dots come from the recent activity, refreshed by model changes and a
 * timer, and a shared pulse repaints just their rings.
 */
#include "app/ui/window/StepBar.h"

#include "app/model/AppModel.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/PulseClock.h"
#include "app/ui/components/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {

namespace {

constexpr int stepBadgeSide = 20;
constexpr int stepSpacing = 7;

} // namespace

StepItem::StepItem(StepBar& bar, Step step) : QAbstractButton(&bar), bar_(bar), step_(step) {
    const QString title = QString::fromUtf8(Steps::title(step).data(), static_cast<qsizetype>(Steps::title(step).size()));
    setText(title);
    setToolTip(plainText(title));
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (bar_.model().step() != step_) bar_.model().setStep(step_);
    });
}

bool StepItem::showsBadge() const {
    const int layout = bar_.layoutShown();
    return layout != 2 || bar_.model().step() == step_;
}

bool StepItem::showsTitle() const {
    return bar_.layoutShown() != 3 || bar_.model().step() == step_;
}

// Applies the rules of showsBadge and showsTitle to a layout that is not chosen yet. The three
// must agree, or chooseLayout would measure widths the items do not take.
int StepItem::widthIn(int layout, bool selected) const {
    return widthShowing(layout != 2 || selected ? 1 : 0, layout != 3 || selected ? 1 : 0);
}

// The 20 is a padding of 10 at either side, and gaps count between parts. Badge and a title 60
// wide give 20 + 20 + 60 + 7 = 107, and a dot makes it 121. With the badge half shown there are
// 1.5 parts: 20 + 10 + 60 + 3.5 = 93.5, rounded to 94.
int StepItem::widthShowing(double badge, double title) const {
    const QFontMetrics metrics(Theme::font(TextStyle::body, QFont::DemiBold));
    const double parts = badge + title + (dot_ ? 1 : 0);
    const double width = 20 + badge * stepBadgeSide + title * metrics.horizontalAdvance(text()) +
                         (dot_ ? 7 : 0) + std::max(0.0, parts - 1) * stepSpacing;
    return static_cast<int>(std::lround(width));
}

QSize StepItem::sizeHint() const {
    // Built from the shares shown right now: with the fixed size policy, each animation step gives
    // the item a new width in the row.
    return {widthShowing(badgeShown_, titleShown_), stepBadgeSide + 22};
}

QVariantAnimation* StepItem::change() const {
    return change_;
}

void StepItem::followLayout(bool animated) {
    const QPointF target(showsBadge() ? 1 : 0, showsTitle() ? 1 : 0);
    // Compares with where a running change is heading, not with what shows at the moment, so
    // repeated calls for the same target let it run on.
    const QPointF heading = change_ ? change_->endValue().toPointF() : QPointF(badgeShown_, titleShown_);
    if (heading == target) return;
    // The old run must not go on writing the two shares beside the new one, which starts from the
    // values reached so far.
    if (change_) change_->stop();
    const auto show = [this](const QPointF& shown) {
        badgeShown_ = shown.x();
        titleShown_ = shown.y();
        updateGeometry();
        update();
    };
    if (!animated || !isVisible()) {
        show(target);
        return;
    }
    // The parts that come and go open and close their room, so the items beside them slide along.
    change_ = Motion::run(this, Motion::springy(), QPointF(badgeShown_, titleShown_), target,
                          [show](const QVariant& value) { show(value.toPointF()); });
}

void StepItem::setDot(bool shown, const QString& agentLine) {
    // The title stays first: in the narrowest layout the tooltip is the only place it shows.
    const QString tip = plainText(shown ? text() + QLatin1Char('\n') + agentLine : text());
    // The tooltip is compared as well, since the agent's line can change while the dot stays.
    if (shown == dot_ && toolTip() == tip) return;
    dot_ = shown;
    setToolTip(tip);
    updateGeometry();
    update();
}

QRect StepItem::dotRingRect() const {
    // Must match the place where paintEvent draws the dot, because the pulse repaints this area
    // alone. In an item 121 wide the dot starts at 121 - 17 = 104, and paintEvent gets there with
    // 10 + 27 + 67 for a title 60 wide.
    const QRectF dot(width() - 10 - 7, height() / 2.0 - 3.5, 7, 7);
    return LiveDot::ringBounds(dot.center(), 7).toAlignedRect();
}

void StepItem::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    bar_.setHovered(step_);
}

void StepItem::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    // A leave after the next item's enter leaves the newer hover.
    if (bar_.hovered() == step_) bar_.setHovered(std::nullopt);
}

void StepItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = bar_.model().step() == step_;
    double x = 10;
    const int middle = height() / 2;
    // A part that comes or goes fades with the room it takes.
    if (badgeShown_ > 0) {
        painter.setOpacity(badgeShown_);
        const QRectF badge(x, middle - stepBadgeSide / 2.0, stepBadgeSide, stepBadgeSide);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(selected ? ColorToken::accent : ColorToken::border));
        painter.drawEllipse(badge);
        painter.setFont(Theme::font(TextStyle::caption2, QFont::Bold));
        painter.setPen(selected ? QColor(Qt::white) : Theme::color(ColorToken::secondaryText));
        painter.drawText(badge, Qt::AlignCenter, QString::fromUtf8(Steps::badge(step_).data()));
        // Moves on by the share shown, as widthShowing counts it, so the title slides left while
        // the badge closes.
        x += badgeShown_ * (stepBadgeSide + stepSpacing);
    }
    if (titleShown_ > 0) {
        painter.setOpacity(titleShown_);
        const QFont font = Theme::font(TextStyle::body, QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Theme::color(selected || bar_.hovered() == step_ ? ColorToken::text : ColorToken::secondaryText));
        const int width = QFontMetrics(font).horizontalAdvance(text());
        painter.drawText(QRectF(x, 0, width, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += titleShown_ * (width + stepSpacing);
    }
    painter.setOpacity(1);
    if (dot_)
        LiveDot::paint(painter, QPointF(x + 3.5, middle), 7, true, Theme::color(ColorToken::accent), true);
}

StepBar::StepBar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(2);
    for (const Step step : Steps::all) {
        // A step's numeric value is its index in items_, here and in the lookups below, so the
        // values have to stay within the array's eight places.
        items_[static_cast<size_t>(step)] = new StepItem(*this, step);
        items_[static_cast<size_t>(step)]->installEventFilter(this);
        row->addWidget(items_[static_cast<size_t>(step)]);
    }
    row->addStretch(1);
    setMinimumWidth(0);
    // The ignored horizontal policy keeps the items' summed width from becoming the bar's least
    // width in a parent layout; otherwise the bar could not get narrow enough to need layouts 2
    // and 3.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        if (field == AppModel::Field::step) {
            // Comes before slideUnderline, whose target is the selected item's place in the layout
            // chosen here.
            chooseLayout(true);
            for (StepItem* item : items_)
                item->update();
            markSelectedStep();
            slideUnderline();
        }
        if (field == AppModel::Field::activity || field == AppModel::Field::selectedAppID) refreshDots();
    });
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &StepBar::refreshDots);
    timer->start(5000);
    refreshDots();
    markSelectedStep();
}

// A screen reader hears which step is on screen.
void StepBar::markSelectedStep() {
    for (const Step step : Steps::all)
        Accessibility::setSelected(*items_[static_cast<size_t>(step)], model_.step() == step);
}

void StepBar::refreshDots() {
    const auto& selected = model_.selectedAppID();
    const auto call = selected ? model_.recentActivity(*selected, 60) : std::nullopt;
    const auto step = call ? Steps::named(call->step) : std::nullopt;
    // An empty step equals no item's step, so without a call, or with a step name that matches
    // none, every dot goes out; otherwise one item has it.
    for (StepItem* item : items_)
        item->setDot(step == item->step(), call ? QString::fromStdString(call->agent + ": " + call->summary) : QString());
    // A dot widens its item by 14, itself and a gap, which can push the row out of a layout that
    // fitted before.
    chooseLayout();
    syncPulse();
}

void StepBar::syncPulse() {
    // Asked again on each dot refresh and when the bar is shown; hideEvent unsubscribes by itself.
    const bool pulsing = isVisible() && !LiveDot::reduceMotion() &&
                         std::any_of(items_.begin(), items_.end(), [](const StepItem* item) { return item->showsDot(); });
    if (!pulsing) {
        PulseClock::shared().unsubscribe(this);
        return;
    }
    PulseClock::shared().subscribe(this, [this] {
        for (StepItem* item : items_)
            if (item->showsDot()) item->update(item->dotRingRect());
    });
}

QRectF StepBar::underlineTarget() const {
    const QRect item = items_[static_cast<size_t>(model_.step())]->geometry();
    // QRect::bottom() is the last row inside the item, so an item at top 0 with height 42 gives y
    // 40, and the line covers rows 40 and 41.
    return {static_cast<double>(item.left()), item.bottom() - 1.0, static_cast<double>(item.width()), 2.0};
}

QVariantAnimation* StepBar::slide() const {
    return slide_;
}

void StepBar::slideUnderline() {
    // Copied before the row is activated: the moves that sends come back through eventFilter to
    // followUnderline, which can put underline_ straight on the target and leave nothing to slide
    // from.
    const QRectF from = underline_;
    // Lays the items out by their new size hints now, so the target is not read from old places.
    if (layout()) layout()->activate();
    if (slide_) slide_->stop();
    if (!isVisible() || from.isEmpty()) {
        followUnderline();
        return;
    }
    slide_ = Motion::run(this, Motion::springy(), from, underlineTarget(), [this](const QVariant& value) {
        underline_ = value.toRectF();
        update();
    });
}

void StepBar::followUnderline() {
    const QRectF target = underlineTarget();
    if (slide_) {
        slide_->setEndValue(target);
        return;
    }
    underline_ = target;
    update();
}

bool StepBar::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        watched == items_[static_cast<size_t>(model_.step())])
        followUnderline();
    // The base's answer is passed on, so the item still gets the event.
    return QWidget::eventFilter(watched, event);
}

void StepBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(underline_, Theme::color(ColorToken::accent));
}

void StepBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followUnderline();
    syncPulse();
}

void StepBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    PulseClock::shared().unsubscribe(this);
}

void StepBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    chooseLayout();
}

// The 20 is the row's side margins, and the 14 below its seven gaps of 2. A bar 900 wide has 880
// to fill: if layout 1 needs 950 and layout 2 needs 810, layout 2 is taken. When none fits, layout
// 3 stays, though the row is then wider than the bar.
void StepBar::chooseLayout(bool animated) {
    const int available = width() - 20;
    int chosen = 3;
    for (int layout = 1; layout <= 3; ++layout) {
        int total = 2 * 7;
        // widthIn measures the parts at rest, so an animation under way does not sway the choice.
        for (StepItem* item : items_) total += item->widthIn(layout, model_.step() == item->step());
        if (total <= available) {
            chosen = layout;
            break;
        }
    }
    // A new layout for a new width shows at once; within a layout, a newly selected step's parts
    // come in with the bar's spring as the old step's go.
    animated = animated && chosen == layout_;
    // Set before the loop, because followLayout asks showsBadge and showsTitle, which read it back
    // through layoutShown().
    layout_ = chosen;
    for (StepItem* item : items_) {
        item->followLayout(animated);
        item->updateGeometry();
        item->update();
    }
}

} // namespace lumo
