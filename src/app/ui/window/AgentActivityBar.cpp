/*
 * Shows the latest agent call in a strip at the bottom of the workspace and lists past calls in a
 * popover. Model changes, a one-second timer and a change between wide and compact width all lead
 * to refresh(), which derives a state from the model and passes its presence to setPresent(). That
 * animates presence_, and applyPresence() turns the number into height, veil strength and
 * visibility. The History button builds a fresh AgentHistory, which replaces its whole timeline
 * when the activity or the apps change. Neither widget keeps its own copy of the calls; both read
 * the model's portfolio.
 */
#include "app/ui/window/AgentActivityBar.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/Step.h"
#include "app/model/runtime/Schedule.h"
#include "app/model/window/AgentBarState.h"
#include "app/ui/components/AppIcon.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/FirstBaseline.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"
#include "app/ui/components/Popover.h"
#include "app/ui/components/Symbols.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace lumo {

namespace {

// The height of the bar when fully in. The content row keeps this height even while the bar around
// it is lower.
constexpr int activityBarHeight = 37;

// The timeline's line under a dot, on every row but the last.
class HistoryMarker : public QWidget {
public:
    // The width equals the dot's diameter. The expanding height makes the marker as tall as its
    // row, so the line can reach the row below.
    HistoryMarker(bool failed, bool last, QWidget* parent) : QWidget(parent), failed_(failed), last_(last) {
        setFixedWidth(7);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(failed_ ? ColorToken::bad : ColorToken::faintText));
        // The dot covers y 5 to 12, so the line starts at 12, on the middle pixel (x 3) of the 7.
        // In a row 40 px high the line is 28 px long and ends at the row's bottom edge.
        painter.drawEllipse(QRectF(0, 5, 7, 7));
        if (!last_) painter.fillRect(QRect(3, 12, 1, height() - 12), Theme::color(ColorToken::border));
    }

private:
    bool failed_;
    bool last_;
};

} // namespace

AgentActivityBar::AgentActivityBar(AppModel& model, QWidget* parent)
    : FilledArea(ColorToken::surface, parent), model_(model) {
    setTopHairline(true);
    // Placed by hand in resizeEvent() and not by a layout of the bar, so the animated height cuts
    // the content off instead of squeezing it.
    row_ = new QWidget(this);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(20, 8, 20, 7);
    row->setSpacing(10);
    const QFont callout = Theme::font(TextStyle::callout);
    dot_ = new LiveDot(7, false, ColorToken::accent, this);
    agent_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout, QFont::DemiBold), this);
    chip_ = new QWidget(this);
    auto* chipRow = new QHBoxLayout(chip_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    chipIcon_ = new AppIcon(std::nullopt, 14, {}, chip_);
    chipName_ = new ThemedLabel({}, ColorToken::secondaryText, callout, chip_);
    chipName_->setElided(true);
    chipName_->setMaximumWidth(160);
    chipRow->addWidget(chipIcon_);
    chipRow->addWidget(chipName_);
    step_ = new ThemedLabel({}, ColorToken::secondaryText, callout, this);
    summary_ = new ThemedLabel({}, ColorToken::text, callout, this);
    // The summary takes the spare width and is the part that gives way: it elides down to 60 px
    // before the bar asks for more room.
    summary_->setElided(true);
    summary_->setMinimumWidth(60);
    summary_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    failed_ = new Pill(tr("Failed"), Tone::bad, this);
    time_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::tabularFont(TextStyle::caption), this);
    follow_ = new QCheckBox(tr("Follow"), this);
    follow_->setFont(Theme::font(TextStyle::caption));
    follow_->setToolTip(tr("Move to the app and step the agent is working on"));
    // Set before the connection below, so showing the stored choice does not write it back to the
    // model.
    follow_->setChecked(model_.portfolio().followAgents());
    connect(follow_, &QCheckBox::toggled, this, [this](bool on) { model_.setFollowAgents(on); });
    history_ = new QToolButton(this);
    history_->setText(tr("History"));
    history_->setAutoRaise(true);
    history_->setFont(Theme::font(TextStyle::caption));
    history_->setToolTip(tr("The last calls agents made to Lumo"));
    // Needs the button's font set above, as the symbol's size comes from it. The icon is drawn in
    // a fixed colour, hence the redraw when the appearance changes.
    paintHistorySymbol();
    connect(&Appearance::shared(), &Appearance::changed, this, &AgentActivityBar::paintHistorySymbol);
    connect(history_, &QToolButton::clicked, this, &AgentActivityBar::showHistory);
    row->addWidget(dot_);
    row->addWidget(agent_);
    row->addWidget(chip_);
    row->addWidget(step_);
    row->addWidget(summary_, 1);
    row->addWidget(failed_);
    row->addSpacing(8);
    row->addWidget(time_);
    auto* divider = new Divider(Qt::Vertical, this);
    divider->setFixedHeight(16);
    row->addWidget(divider, 0, Qt::AlignVCenter);
    row->addWidget(follow_);
    row->addWidget(history_);
    veil_ = new Veil(ColorToken::surface, this);
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        using F = AppModel::Field;
        if (field == F::activity || field == F::apps || field == F::selectedAppID) refresh();
        // Brings the box in line when the setting was changed elsewhere. If the box already
        // agrees, as after a click on it, nothing is set.
        if (field == F::followAgents && follow_->isChecked() != model_.portfolio().followAgents())
            follow_->setChecked(model_.portfolio().followAgents());
    });
    // The age of the call, and whether it is still recent enough to show, change with the clock
    // alone, without any signal from the model.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &AgentActivityBar::refresh);
    timer->start(1000);
    // Comes last because it uses the widgets made above, including veil_ by way of
    // applyPresence().
    refresh();
}

// Reads the clock once, so the choice of the call and the text of its age rest on the same moment.
void AgentActivityBar::refresh() {
    const double now = model_.schedule().now();
    const auto state = AgentBarState::of(model_.portfolio().activity(), model_.portfolio().apps(), model_.selectedAppID(), now);
    setPresent(state.has_value());
    // A leaving bar keeps its last call while it goes.
    if (!state) return;
    // Refers into `state`, so it is valid only within this function.
    const AgentActivity& call = state->latest;
    dot_->set(state->dotActive(), call.ok ? ColorToken::accent : ColorToken::bad);
    agent_->setText(QString::fromStdString(call.agent));
    chip_->setVisible(state->otherApp.has_value());
    if (state->otherApp) {
        const QString name = QString::fromStdString(state->otherApp->name);
        chipIcon_->setApp(state->otherApp->iconURL, name);
        chipName_->setText(name);
        // A compact bar keeps just the app's icon; the tooltip still gives the name.
        chipName_->setVisible(!compact_);
        chip_->setToolTip(plainText(name));
    }
    step_->setVisible(state->stepTitle.has_value());
    step_->setText(QString::fromStdString(state->stepTitle.value_or("")));
    summary_->setText(QString::fromStdString(call.summary));
    summary_->setToolTip(plainText(QString::fromStdString(call.summary)));
    summary_->setColorToken(call.ok ? ColorToken::text : ColorToken::bad);
    failed_->setVisible(!call.ok);
    time_->setText(QString::fromStdString(state->timeText(now, compact_)));
    history_->setToolButtonStyle(compact_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

// Sizes the symbol to the font's ascent, so it stands as tall as the button's text.
void AgentActivityBar::paintHistorySymbol() {
    const int size = QFontMetrics(history_->font()).ascent();
    history_->setIconSize({size, size});
    history_->setIcon(
        Symbols::icon(QStringLiteral("clock.arrow.circlepath"), Theme::color(ColorToken::text), size));
}

void AgentActivityBar::setPresent(bool present) {
    // refresh() calls this every second, so an unchanged value must end here or the animation
    // would start over on each tick. started_ lets the first call through: present_ begins as
    // false, and a first call with false would otherwise return before the height was set to 0 and
    // the bar hidden.
    if (started_ && present == present_) return;
    present_ = present;
    if (!started_) {
        // The first look shows the bar as it is, without motion.
        started_ = true;
        presence_ = present ? 1 : 0;
        applyPresence();
        return;
    }
    // The new motion starts from the current presence_. A bar called back when it has sunk to 0.4
    // grows again from 0.4 instead of jumping to an end.
    if (comeAndGo_) comeAndGo_->stop();
    comeAndGo_ =
        Motion::run(this, Motion::settle(), presence_, present ? 1.0 : 0.0, [this](const QVariant& value) {
            presence_ = value.toDouble();
            applyPresence();
        });
    // A coming bar is there (and laid out) before its first frame.
    applyPresence();
}

// The content hangs from the bar's top edge, so as the bar grows it rises out of the bottom edge.
void AgentActivityBar::applyPresence() {
    // The clamp keeps the height within 0 and 37 even if the animated value runs past its ends. At
    // 0.5 the height is 18.5, rounded to 19.
    setFixedHeight(qRound(activityBarHeight * std::clamp(presence_, 0.0, 1.0)));
    veil_->setStrength(1 - presence_);
    // A leaving bar stays visible until presence_ reaches 0; a coming one is visible while
    // presence_ is still 0, because present_ is already true.
    setVisible(presence_ > 0 || present_);
}

void AgentActivityBar::resizeEvent(QResizeEvent* event) {
    FilledArea::resizeEvent(event);
    // The row gets the full height whatever the bar's own height is, while the veil covers just
    // the part in view and is raised above the row.
    row_->setGeometry(0, 0, width(), activityBarHeight);
    veil_->setGeometry(rect());
    veil_->raise();
    const bool compact = width() < AgentBarState::compactWidth;
    // Refreshes only when the threshold is crossed. compact_ is stored first, since refresh()
    // reads it and may change the height, which brings control back here; the second pass then
    // finds nothing to change.
    if (compact != compact_) {
        compact_ = compact;
        refresh();
    }
}

// Null before the history is first opened, and again once that popover is destroyed, as the
// pointer is a QPointer. The same holds for historyList().
Popover* AgentActivityBar::historyPopover() const {
    return popover_;
}

AgentHistory* AgentActivityBar::historyList() const {
    return historyList_;
}

// Each click makes a new list and popover; the two pointers then follow the newest pair. The size
// is fixed before the popover receives the list.
void AgentActivityBar::showHistory() {
    auto* list = new AgentHistory(model_);
    list->setFixedSize(460, 380);
    auto* popup = new Popover(*history_, list, Popover::Side::above);
    popup->open();
    popover_ = popup;
    historyList_ = list;
}

AgentHistory::AgentHistory(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 14, 14, 14);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    auto* headline =
        new ThemedLabel(tr("Agent activity"), ColorToken::text, Theme::font(TextStyle::headline), header);
    titles->addWidget(headline);
    subtitle_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), header);
    subtitle_->setElided(true);
    titles->addWidget(subtitle_);
    headerRow->addLayout(titles, 1);
    failures_ = new Pill({}, Tone::bad, header);
    // The pill's text stands on the headline's baseline.
    headerRow->addLayout(
        FirstBaseline::dropped(failures_, FirstBaseline::drop(failures_->textFont(), headline->font())));
    column->addWidget(header);
    column->addWidget(new Divider(Qt::Horizontal, this));
    scroll_ = new QScrollArea(this);
    // Gives the timeline the viewport's width, so long summaries wrap instead of running out of
    // sight.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll_, 1);
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) {
        // Apps matter too, since the rows show their names and icons.
        if (field == AppModel::Field::activity || field == AppModel::Field::apps) refill();
    });
    refill();
}

void AgentHistory::refill() {
    const auto& activity = model_.portfolio().activity();
    subtitle_->setText(QString::fromStdString(AgentHistoryHeader::subtitle(activity)));
    const int failures = AgentHistoryHeader::failures(activity);
    failures_->set(tr("%1 failed").arg(failures), Tone::bad);
    failures_->setVisible(failures > 0);
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Read before setWidget(), which deletes the old list and with it the scroll range this value
    // belongs to.
    const int scrolled = bar->value();
    QWidget* list = timeline();
    scroll_->setWidget(list);
    // The scroll area fills what it is given; the card's surface shows through instead.
    list->setAutoFillBackground(false);
    // The new list has its height once laid out.
    QTimer::singleShot(0, bar, [bar, scrolled] { bar->setValue(scrolled); });
}

// Returns a list without a parent; refill() hands it to the scroll area, which then owns it. Also
// counts the rows anew.
QWidget* AgentHistory::timeline() {
    const auto& activity = model_.portfolio().activity();
    auto* list = new QWidget();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(12, 10, 12, 0);
    rows->setSpacing(0);
    rows_ = 0;
    const QLocale locale;
    // The locale's short format has no seconds, so only its choice of clock is taken. A format
    // with an AM/PM mark gives "3:04:05 PM", another gives "15:04:05".
    const bool twelveHour =
        locale.timeFormat(QLocale::ShortFormat).contains(QLatin1String("AP"), Qt::CaseInsensitive);
    for (size_t i = 0; i < activity.size(); ++i) {
        const AgentActivity& call = activity[i];
        auto* row = new QWidget(list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // call.at counts seconds, possibly with a fraction, and Qt wants milliseconds: 1.5 becomes
        // 1500. The time of day is local.
        const QTime at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(call.at * 1000)).time();
        auto* when = new ThemedLabel(
            locale.toString(at, twelveHour ? QStringLiteral("h:mm:ss AP") : QStringLiteral("HH:mm:ss")),
            ColorToken::faintText, Theme::tabularFont(TextStyle::caption), row);
        // One width for all times keeps the markers in a straight column.
        when->setFixedWidth(58);
        when->setAlignment(Qt::AlignRight | Qt::AlignTop);
        when->setContentsMargins(0, 1, 0, 0);
        line->addWidget(when, 0, Qt::AlignTop);
        line->addWidget(new HistoryMarker(!call.ok, i + 1 == activity.size(), row));
        auto* details = new QVBoxLayout();
        details->setSpacing(2);
        // The gap between calls lies inside the row, not in the list's spacing, which is 0. That
        // way the marker spans the gap and the timeline has no breaks.
        details->setContentsMargins(0, 0, 0, 10);
        auto* summary = new ThemedLabel(QString::fromStdString(call.summary),
                                        call.ok ? ColorToken::text : ColorToken::bad,
                                        Theme::font(TextStyle::callout), row);
        summary->setWordWrap(true);
        details->addWidget(summary);
        auto* meta = new QHBoxLayout();
        meta->setSpacing(6);
        meta->addWidget(new ThemedLabel(QString::fromStdString(call.agent), ColorToken::secondaryText,
                                        Theme::font(TextStyle::caption, QFont::Medium), row));
        // A call without an app, or whose app is not among the tracked ones, simply gets no icon
        // and name.
        if (call.appID)
            for (const TrackedApp& app : model_.portfolio().apps())
                if (app.id == *call.appID) {
                    const QString name = QString::fromStdString(app.name);
                    meta->addWidget(new AppIcon(app.iconURL, 12, name, row));
                    // Pulls the name closer to its icon than the 6 px between the other parts.
                    meta->addSpacing(-3);
                    meta->addWidget(new ThemedLabel(name, ColorToken::secondaryText,
                                                    Theme::font(TextStyle::caption), row));
                    break;
                }
        // A step name that is not recognised adds no label.
        if (const auto step = Steps::named(call.step))
            meta->addWidget(new ThemedLabel(QString::fromUtf8(Steps::title(*step).data()),
                                            ColorToken::secondaryText, Theme::font(TextStyle::caption), row));
        meta->addStretch(1);
        details->addLayout(meta);
        line->addLayout(details, 1);
        rows->addWidget(row);
        ++rows_;
    }
    // Takes the spare height when the calls do not fill the viewport; otherwise the expanding
    // markers would let the rows stretch.
    rows->addStretch(1);
    return list;
}

} // namespace lumo
