/*
 * Shows a ready-made task with buttons to copy it, run it through the model's ReleaseAgent, follow
 * that run or open the agent settings. The app selected at construction is remembered by id, and
 * that id decides whether the run and view buttons exist and whether a later click may start a
 * run. The agent's change signal leads to refresh(), which alone sets the state of those two
 * buttons.
 */
#include "app/ui/agent/AgentPrompt.h"

#include "app/model/AppModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/agent/ReleaseAgent.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorotask.h>

namespace lumo {

namespace {

// The task on the subtle fill, selectable.
class TaskText : public ThemedLabel {
public:
    TaskText(const QString& text, QWidget* parent)
        : ThemedLabel(text, ColorToken::text, Theme::font(TextStyle::callout), parent) {
        setWordWrap(true);
        setContentsMargins(10, 10, 10, 10);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

protected:
    // The fill has to be painted before the label draws its text over it. The painter is ended
    // first because a widget can have only one active painter at a time.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(ColorToken::subtleFill));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        painter.end();
        ThemedLabel::paintEvent(event);
    }
};

// The selected app; none in the all-apps view or when its id is not listed.
const TrackedApp* selectedApp(const AppModel& model) {
    // The result points into the portfolio's list, so callers use it at once and copy what they
    // keep.
    const auto& apps = model.portfolio().apps();
    auto found =
        std::ranges::find_if(apps, [&](const TrackedApp& app) { return app.id == model.selectedAppID(); });
    return found == apps.end() ? nullptr : &*found;
}

} // namespace

AgentPrompt::AgentPrompt(AppModel& model, std::string text, QWidget* parent)
    : AgentCard(tr("Ask your agent"), QStringLiteral("sparkles"), parent), model_(model),
      text_(std::move(text)) {
    // With no selected app the id stays empty, and the run and view buttons below are not created.
    if (const TrackedApp* app = selectedApp(model_)) appID_ = app->id;
    content().setSpacing(8);
    content().addWidget(new ThemedLabel(tr("Run this task here or copy it to a connected agent."),
                                        ColorToken::secondaryText, Theme::font(TextStyle::callout), this));
    content().addWidget(new TaskText(QStringLiteral("“%1”").arg(QString::fromStdString(text_)), this));

    auto* buttons = new QHBoxLayout;
    copy_ = new ActionButton(tr("Copy"), ActionButton::Style::bordered, this);
    copy_->setSymbol(QStringLiteral("doc.on.doc"));
    copy_->setAccessibleDescription(tr("Copies the task, to paste into a connected agent"));
    connect(copy_, &QPushButton::clicked, this, &AgentPrompt::copyText);
    buttons->addWidget(copy_);
    if (!appID_.empty()) {
        run_ = new ActionButton(tr("Run in Lumo"), ActionButton::Style::bordered, this);
        connect(run_, &QPushButton::clicked, this, &AgentPrompt::runText);
        buttons->addWidget(run_);
        view_ = new ActionButton({}, ActionButton::Style::link, this);
        connect(view_, &QPushButton::clicked, this, [this] {
            if (model_.step() != Step::overview) model_.setStep(Step::overview);
        });
        buttons->addWidget(view_);
    }
    auto* settings = new ActionButton(tr("Agent settings…"), ActionButton::Style::link, this);
    connect(settings, &QPushButton::clicked, this, [this] { model_.openSettings(SettingsTab::agents); });
    buttons->addWidget(settings);
    buttons->addStretch(1);
    content().addLayout(buttons);

    // Only these two fields affect the buttons, so other changes of the agent are ignored.
    connect(&model_.releaseAgent(), &ReleaseAgent::changed, this, [this](ReleaseAgent::Field field) {
        if (field == ReleaseAgent::Field::running || field == ReleaseAgent::Field::appID) refresh();
    });
    refresh();
}

void AgentPrompt::copyText() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(text_));
    // A second click still refills the clipboard above, but must not fade "Copied" into itself.
    if (copy_->symbol() == QStringLiteral("checkmark")) return; // already "Copied"
    // "Copy" gives way to "Copied" with the quick spring, the old label fading as the new one comes.
    const bool fade = copy_->isVisible();
    // The picture and geometry of the old label have to be taken before the text and symbol
    // change, as the new label can have another width.
    const QPixmap before = fade ? CrossFade::snapshot(*copy_) : QPixmap();
    const QRect beforeRect = copy_->geometry();
    copy_->setText(tr("Copied"));
    copy_->setSymbol(QStringLiteral("checkmark"));
    if (fade) CrossFade::start(*copy_, before, beforeRect, ColorToken::surface, Motion::springy());
}

void AgentPrompt::runText() {
    const TrackedApp* app = selectedApp(model_);
    // The selection can have moved to another app since the card was built; the task was written
    // for the first one, so nothing runs then.
    if (app == nullptr || app->id != appID_) return;
    // The lambda captures nothing: its parameters are kept in the coroutine's frame, while
    // captures would die with the temporary lambda. The app and prompt are copies, so the run does
    // not depend on this card; the model is a reference and has to outlive the run.
    [](AppModel& model, TrackedApp app, std::string prompt) -> QCoro::Task<> {
        co_await model.releaseAgent().run(std::move(app), std::move(prompt), false, model.store());
    }(model_, *app, text_);
}

void AgentPrompt::refresh() {
    // run_ and view_ are created together, so this one test covers both.
    if (run_ == nullptr) return;
    const ReleaseAgent& agent = model_.releaseAgent();
    run_->setEnabled(!agent.running());
    // A run for another app disables the run button here too, but the link to its progress or
    // result is shown only on the card of the app it belongs to.
    const bool forThisApp = agent.appID() && *agent.appID() == appID_;
    view_->setVisible(forThisApp);
    view_->setText(agent.running() ? tr("View progress") : tr("View result"));
}

} // namespace lumo
