/*
 * Shows the controls and outcome of an agent run for one app. Clicks go to the model's
 * ReleaseAgent, and its change signal comes back to refresh(), which asks AgentControlFace what to
 * display and applies that to the widgets. The buttons do not alter the display themselves, so
 * what is shown follows the agent's state even when a run was started elsewhere.
 */
#include "app/ui/agent/ReleaseAgentControl.h"

#include "app/model/agent/AgentControlFace.h"
#include "app/model/AppModel.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <qcoro/qcorotask.h>

namespace lumo {

ReleaseAgentControl::ReleaseAgentControl(AppModel& model, TrackedApp app, QWidget* parent)
    : Card(parent), model_(model), app_(std::move(app)) {
    content().setSpacing(6);
    // headerRow() also creates the spinner and the three buttons, so it has to run before
    // refresh(), which uses them unchecked.
    content().addWidget(headerRow());
    auto* sentence = new ThemedLabel(tr("Research keywords, localize listings and screenshots, and review "
                                        "drafts for the selected countries using your agent accounts."),
                                     ColorToken::secondaryText, Theme::font(TextStyle::callout), this);
    sentence->setWordWrap(true);
    content().addWidget(sentence);
    status_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout, QFont::Medium), this);
    status_->setWordWrap(true);
    content().addWidget(status_);
    // The agent's own words: plain text, selectable so the owner can copy them.
    result_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout), this);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    content().addWidget(result_);

    // The signal's field argument is dropped: a change of any field redraws the whole control.
    connect(&model_.releaseAgent(), &ReleaseAgent::changed, this, &ReleaseAgentControl::refresh);
    refresh();
}

QWidget* ReleaseAgentControl::headerRow() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(
        new SymbolView(QStringLiteral("wand.and.stars"), ColorToken::text, 15, QFont::DemiBold, header), 0,
        Qt::AlignVCenter);
    row->addWidget(new ThemedLabel(tr("Prepare an update"), ColorToken::text,
                                   Theme::font(TextStyle::headline, QFont::DemiBold), header),
                   0, Qt::AlignVCenter);
    row->addStretch(1);
    // The spinner and Stop share this row with the two start buttons; refresh() shows one pair or
    // the other, and the stretch before them keeps either pair at the right edge.
    spinner_ = new Spinner(16, header);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    stop_ = new ActionButton(tr("Stop"), ActionButton::Style::bordered, header);
    connect(stop_, &QPushButton::clicked, this, [this] { model_.releaseAgent().stop(); });
    row->addWidget(stop_, 0, Qt::AlignVCenter);
    review_ = new ActionButton(tr("Review performance"), ActionButton::Style::bordered, header);
    connect(review_, &QPushButton::clicked, this, [this] { start(true); });
    row->addWidget(review_, 0, Qt::AlignVCenter);
    // The title is left empty because refresh() supplies it from the face, at the end of the
    // constructor and on later changes.
    run_ = new ActionButton({}, ActionButton::Style::prominent, header);
    connect(run_, &QPushButton::clicked, this, [this] { start(false); });
    row->addWidget(run_, 0, Qt::AlignVCenter);
    return header;
}

// Both start buttons come here and differ only in the flag. App and flag are passed as parameters,
// not captured, so they live in the coroutine's frame after this call returns.
void ReleaseAgentControl::start(bool performanceOnly) {
    // The model outlives every screen; the run goes on when the overview is replaced.
    [](AppModel& model, TrackedApp app, bool performanceOnly) -> QCoro::Task<> {
        // No prompt is given here, whereas AgentPrompt passes its own task text in this place.
        co_await model.releaseAgent().run(std::move(app), std::nullopt, performanceOnly, model.store());
    }(model_, app_, performanceOnly);
}

void ReleaseAgentControl::refresh() {
    const ReleaseAgent& agent = model_.releaseAgent();
    // The app's id goes in beside the agent's fields because the agent is shared by the window and
    // its run may belong to another app.
    const AgentControlFace face = AgentControlFace::of(
        {agent.provider(), agent.running(), agent.appID(), agent.status(), agent.result()}, app_.id);
    spinner_->setVisible(face.busy);
    stop_->setVisible(face.busy);
    review_->setVisible(!face.busy);
    run_->setVisible(!face.busy);
    run_->setText(QString::fromStdString(face.runTitle));
    // An absent status or result hides its label and also empties it, so text from an earlier run
    // does not stay behind in the hidden widget.
    status_->setVisible(face.status.has_value());
    status_->setText(QString::fromStdString(face.status.value_or(std::string())));
    result_->setVisible(face.result.has_value());
    result_->setText(QString::fromStdString(face.result.value_or(std::string())));
}

} // namespace lumo
