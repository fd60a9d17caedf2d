/*
 * Shows a screenshot workflow taken from the screen model: progress at the top, a painted strip,
 * and rows for the steps below it. The constructor builds the fixed widgets once and ends with
 * refresh(), which pulls in the current flow or error, fills those widgets and replaces the old
 * rows. Indexes link the parts: the states are copied in step order, StepsPanelRows picks indexes
 * from them, and row() looks the same index up in the flow. The buttons call the screen model, or
 * flip showAll_ and refresh again.
 */
#include "app/ui/screenshots/StepsPanel.h"

#include "app/model/screenshots/ScreenshotsScreenModel.h"
#include "app/model/screenshots/StepsPanelRows.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Disclosure.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/PaintedItems.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/screenshots/StepDetails.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Keeps the steps' order, so an index into the result is also an index into flow->steps. No flow
// and a flow without steps both give an empty list.
std::vector<std::string> stepStatesOf(const std::optional<ScreenshotFlow>& flow) {
    std::vector<std::string> states;
    if (flow)
        for (const ScreenshotFlow::Step& step : flow->steps)
            states.push_back(step.state);
    return states;
}

ThemedLabel* stepHowLabel(const std::string& how, QWidget* parent) {
    auto* label = new ThemedLabel(QString::fromStdString(how), ColorToken::secondaryText,
                                  Theme::font(TextStyle::caption), parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// One capsule per step in its state's colour; hovering one names its step. A screen reader meets
// every step there, with its state, also those the rows leave out.
class StepsPanel::Strip : public QWidget, public PaintedItems {
public:
    explicit Strip(QWidget* parent) : QWidget(parent) {
        setFixedHeight(5);
        setAccessibleName(StepsPanel::tr("Steps"));
    }
    // itemsChanged() comes after the new steps are stored, since the painted items are read from
    // steps_. An empty list hides the strip.
    void show(std::vector<ScreenshotFlow::Step> steps) {
        steps_ = std::move(steps);
        setVisible(!steps_.empty());
        PaintedItems::itemsChanged(*this);
        update();
    }
    int paintedItemCount() const override { return static_cast<int>(steps_.size()); }
    Item paintedItem(int index) const override {
        const ScreenshotFlow::Step& step = steps_.at(static_cast<size_t>(index));
        Item item;
        item.name = QString::fromStdString(step.title);
        item.value = QString::fromStdString(StepsPanelRows::spokenState(step.state));
        // Read after the name where the value isn't passed on.
        item.description = item.value;
        // The segment can have fractional edges; the aligned rectangle is the smallest
        // whole-number one that contains it.
        item.rect = segment(static_cast<size_t>(index)).toAlignedRect();
        item.role = QAccessible::ListItem;
        return item;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < steps_.size(); ++i) {
            const StepLook look = StepsPanelRows::look(steps_[i].state);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::translucent(look.stripColor, look.stripOpacity));
            painter.drawRoundedRect(segment(i), 2.5, 2.5);
        }
    }
    // The capsules are painted, not widgets, so the step under the pointer is found by testing the
    // same segments that are drawn. Over a gap no segment matches, and a tip still showing is
    // hidden.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            for (size_t i = 0; i < steps_.size(); ++i)
                if (segment(i).contains(help->pos())) {
                    QToolTip::showText(help->globalPos(), QString::fromStdString(steps_[i].title), this);
                    return true;
                }
            QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    QRectF segment(size_t index) const {
        const double gap = 4;
        const double count = static_cast<double>(steps_.size());
        // The gaps lie only between capsules, so n steps share the width less n - 1 gaps. At width
        // 236 with 10 steps each is (236 - 36) / 10 = 20 wide, and index 3 starts at 3 * 24 = 72.
        // The count must not be zero, which holds as long as the index is one into steps_.
        const double width = (width_() - gap * (count - 1)) / count;
        return {static_cast<double>(index) * (width + gap), 0, width, 5};
    }
    // Needed because the local width in segment() hides QWidget::width().
    double width_() const { return static_cast<double>(width()); }

    std::vector<ScreenshotFlow::Step> steps_;
};

StepsPanel::StepsPanel(ScreenshotsScreenModel& screen, QWidget* parent) : QWidget(parent), screen_(screen) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ThemedLabel(tr("Steps"), ColorToken::text, Theme::font(TextStyle::headline), this));
    bar_ = new Bar(std::nullopt, ColorToken::accent, QStringLiteral("—"), this);
    bar_->setFixedWidth(90);
    bar_->setAccessibleDescription(tr("Screenshot steps done"));
    header->addWidget(bar_);
    count_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::caption), this);
    header->addWidget(count_);
    header->addStretch(1);
    spinner_ = new Spinner(14, this);
    header->addWidget(spinner_);
    auto* reload = new ActionButton(tr("Refresh"), ActionButton::Style::bordered, this);
    connect(reload, &QPushButton::clicked, this, [this] { screen_.refresh(); });
    header->addWidget(reload);
    column->addLayout(header);
    error_ = new ThemedLabel({}, ColorToken::badText, Theme::font(TextStyle::caption), this);
    error_->setWordWrap(true);
    column->addWidget(error_);
    strip_ = new Strip(this);
    column->addWidget(strip_);
    toggle_ = new LinkButton({}, Theme::font(TextStyle::caption), this);
    // refresh() has to run first: it rebuilds the rows for the new showAll_, and the box then
    // animates to that content.
    connect(toggle_, &QPushButton::clicked, this, [this] {
        showAll_ = !showAll_;
        refresh();
        // The rows' new height comes in with the expand spring, moving what lies below.
        rowsBox_->animateToContent();
    });
    column->addWidget(toggle_, 0, Qt::AlignLeft);
    auto* rows = new QWidget;
    rows_ = new QVBoxLayout(rows);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(10);
    rowsBox_ = new ExpandBox(rows, this);
    column->addWidget(rowsBox_);
    refresh();
}

// Reads everything afresh from the model, so call it after a change there. Bar, count, toggle and
// rows all work from one copy of the states and so agree with each other.
void StepsPanel::refresh() {
    const auto& flow = screen_.flow();
    const std::vector<std::string> states = stepStatesOf(flow);
    const bool hasSteps = !states.empty();
    bar_->setVisible(hasSteps);
    count_->setVisible(hasSteps);
    if (hasSteps) {
        bar_->setValue(StepsPanelRows::percentDone(states));
        count_->setText(QString::fromStdString(StepsPanelRows::countText(states)));
    }
    const auto& error = screen_.flowError();
    // Three cases: neither flow nor error shows the spinner; an error without a flow shows its
    // text; a flow wins over an error, so the steps stay in view and the message is hidden.
    spinner_->setVisible(!flow && !error);
    error_->setVisible(!flow && error);
    if (!flow && error)
        error_->setText(tr("Couldn't read the steps: %1").arg(QString::fromStdString(*error)));
    strip_->show(flow ? flow->steps : std::vector<ScreenshotFlow::Step>{});
    // Without a label the toggle is hidden and keeps its old text.
    const auto toggle = StepsPanelRows::toggleLabel(states, showAll_);
    toggle_->setVisible(hasSteps && toggle.has_value());
    if (toggle) toggle_->setText(QString::fromStdString(*toggle));
    // The rows follow a new workflow; there are at most a few of them.
    clearLayout(*rows_);
    for (size_t index : StepsPanelRows::visible(states, showAll_))
        rows_->addWidget(row(index));
    rowsBox_->setOpen(rows_->count() > 0, false);
}

// Builds one row from scratch. The flow is dereferenced unchecked, so the index must come from the
// flow that is current now, as it does in refresh(). Adding the row to rows_ there moves it from
// the panel to the box's content widget.
QWidget* StepsPanel::row(size_t index) {
    const ScreenshotFlow::Step& step = screen_.flow()->steps[index];
    const StepLook look = StepsPanelRows::look(step.state);
    auto* holder = new QWidget(this);
    holder->setToolTip(QString::fromStdString(step.how));
    // Its controls are heard in the step's context: each step that waits on the agent has one
    // "Your agent's turn" of its own.
    Accessibility::makeGroup(*holder, QString::fromStdString(step.title));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* symbol = new SymbolView(QString::fromStdString(look.symbol), look.symbolColor, 16, holder);
    // The symbol tells the step's state, which the title alone doesn't.
    if (const std::string spoken = StepsPanelRows::spokenState(step.state); !spoken.empty())
        symbol->setAccessibleName(QString::fromStdString(spoken));
    line->addWidget(symbol, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ThemedLabel(
        QString::fromStdString(step.title), look.titleColor,
        Theme::font(TextStyle::callout, look.emphasised ? QFont::DemiBold : QFont::Normal), holder));
    // A step in state "owner" shows its instructions openly; for "next" they sit behind a
    // disclosure. In other states they are left to the row's tooltip.
    if (step.state == "owner") texts->addWidget(stepHowLabel(step.how, holder));
    if (step.state == "next") {
        auto* how =
            new Disclosure(tr("Your agent's turn · what it does"), stepHowLabel(step.how, holder), holder);
        how->label().setFont(Theme::font(TextStyle::caption));
        how->label().setColorToken(ColorToken::secondaryText);
        texts->addWidget(how);
    }
    if (StepsPanelRows::isTurn(step.state)) {
        texts->addWidget(new StepDetails(step.details, holder));
        // The approval button appears only while the style step has its turn, because this check
        // is nested in isTurn().
        if (step.id == "style") {
            auto* approve = new ActionButton(
                tr("Approve the %1 look").arg(QString::fromStdString(screen_.app().primaryLocale)),
                ActionButton::Style::prominent, holder);
            approve->setToolTip(
                tr("Approves how these images look. Every other language follows this design with "
                   "its own agent-approved words."));
            connect(approve, &QPushButton::clicked, this, [this] { screen_.approveLook(); });
            texts->addSpacing(2);
            texts->addWidget(approve, 0, Qt::AlignLeft);
        }
    }
    line->addLayout(texts, 1);
    return holder;
}

} // namespace lumo
