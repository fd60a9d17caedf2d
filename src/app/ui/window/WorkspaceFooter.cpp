/*
 * Builds the bottom row of an app's workspace and keeps it in step with the model. The constructor
 * creates the widgets once; refresh() then runs on AppModel::changed and sets their text,
 * visibility and enabled state. text() copies the model's facts into a FooterText, which works out
 * the guide, the next action and the upload wording, and both refresh() and act() ask it anew.
 * Uploading takes two turns: act() only raises a flag in the ship model, and the dialog that
 * follows this flag starts the upload.
 */
#include "app/ui/window/WorkspaceFooter.h"

#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PlaceNames.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Fades.h"
#include "app/ui/components/LiveDot.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/PlainText.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

namespace lumo {

WorkspaceFooter::WorkspaceFooter(AppModel& model, TrackedApp app, QWidget* parent)
    : FilledArea(ColorToken::surface, parent), model_(model), app_(std::move(app)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(14);
    dot_ = new LiveDot(7, true, ColorToken::accent, this);
    progress_ = new QProgressBar(this);
    // QProgressBar counts in whole numbers, so the model's fraction is shown in thousandths: 0.25
    // becomes 250.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(120);
    progress_->setFixedHeight(6);
    status_ = new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::body), this);
    status_->setWordWrap(true);
    // A long version name or message is cut with "…" on its second line instead of pushing the
    // action button out of the window; the whole text shows on hover.
    status_->setLineLimit(2);
    // As wide as its text, so "Dismiss" follows the message; only a narrow footer makes it wrap.
    status_->setWrapsOnlyWhenNarrow();
    status_->setMinimumWidth(80);
    dismiss_ = new LinkButton(tr("Dismiss"), Theme::font(TextStyle::body), this);
    connect(dismiss_, &QPushButton::clicked, this, [this] { model_.setMessage(std::nullopt); });
    action_ = new ActionButton(QString(), ActionButton::Style::prominent, this);
    action_->setDefault(true);
    action_->setMinimumHeight(30);
    connect(action_, &QPushButton::clicked, this, &WorkspaceFooter::act);
    row->addWidget(dot_);
    row->addWidget(progress_);
    row->addWidget(status_);
    row->addWidget(dismiss_);
    // The stretch takes the spare width, which keeps the action button at the far end however
    // short the message is.
    row->addStretch(1);
    row->addWidget(action_);
    connect(&model_, &AppModel::changed, this, &WorkspaceFooter::refresh);
    refresh();
}

// Builds a fresh value on each call, so the button's label and what a click does come from the
// same rules applied to the model as it is at that moment.
FooterText WorkspaceFooter::text() const {
    FooterText text;
    text.app = app_;
    text.step = model_.step();
    text.proposals = model_.keywords().proposals();
    for (const StringDraft& draft : model_.appText().stringDrafts())
        text.stringStates.push_back(model_.appText().stringReviewIndex().state(draft));
    text.passedStrings = static_cast<int>(model_.appText().passedStringDrafts().size());
    text.catalogReady = model_.catalogReady();
    // One purchase with at least one price is enough; a purchase listed with no prices does not
    // count as planned.
    for (const auto& [purchase, prices] : model_.pricing().pricePlans())
        text.pricesPlanned = text.pricesPlanned || !prices.empty();
    text.listingLoading = model_.listingLoading();
    text.cycle = model_.selectedCycle();
    if (model_.listing() && model_.listing()->version)
        text.versionString = model_.listing()->version->versionString;
    const std::optional<UploadPlans>& plans = model_.ship().uploadPlans();
    // The pointer looks into the plans the model holds and is null when there are no plans or no
    // text plan. Only counts and flags are copied out, so the returned FooterText keeps no link to
    // the model's plan.
    if (const UploadPlan* plan = plans && plans->text ? &*plans->text : nullptr) {
        FooterText::PlanFacts facts;
        facts.steps = static_cast<int>(plan->steps.size());
        facts.blockers = static_cast<int>(plan->blockers.size());
        const auto isPrice = [](const UploadStep& step) { return step.kind == UploadStep::Kind::setPrices; };
        facts.hasPrices = std::any_of(plan->steps.begin(), plan->steps.end(), isPrice);
        // std::all_of is true for an empty list, so hasPrices is asked first; a plan with no steps
        // gets false for both. Two price steps and one other step give hasPrices true and
        // onlyPrices false.
        facts.onlyPrices = facts.hasPrices && std::all_of(plan->steps.begin(), plan->steps.end(), isPrice);
        text.plan = facts;
    }
    text.sendsScreenshots = plans && plans->sendsScreenshots(model_.ship().shipScreenshots());
    text.hasCatalog = model_.appText().catalog() != nullptr;
    if (plans && plans->shots) text.screenshotImages = static_cast<int>(plans->shots->imageCount());
    return text;
}

void WorkspaceFooter::refresh() {
    const FooterText footer = text();
    const auto& busy = model_.busy();
    const auto& checking = model_.checking();
    // An operation takes precedence over a check when both run, and the progress below is picked
    // by the same test so that text and bar describe the same work.
    const auto& working = busy ? busy : checking;
    const auto& progress = busy ? model_.progress() : model_.checkProgress();
    // While something runs, either the dot or the bar shows: the dot when the work reports no
    // progress, the bar when it does. With nothing running both are hidden, even if a progress
    // value is left.
    dot_->setVisible(working && !progress);
    progress_->setVisible(working && progress);
    if (progress) progress_->setValue(static_cast<int>(*progress * 1000));
    dismiss_->setVisible(!working && model_.message());
    // What runs is told on one line; a message or the guide may take two.
    if (const int lines = working ? 1 : 2; status_->lineLimit() != lines) status_->setLineLimit(lines);
    if (working)
        status_->setText(QString::fromStdString(*working));
    else if (model_.message())
        status_->setText(QString::fromStdString(*model_.message()));
    else
        showGuide(QString::fromStdString(footer.guide()));
    // The label no longer holds the guide. Without this reset, showGuide() would see the same
    // guide again after a message is dismissed, return early and leave the old message standing.
    if (working || model_.message()) guideShown_.reset();
    status_->setToolTip(status_->text());
    const FooterText::NextAction next = footer.nextAction();
    action_->setText(QString::fromStdString(next.label));
    // Tooltip and enabled state go back to their defaults first, because the branches below set
    // them for just two actions and a value from an earlier step would otherwise stay.
    action_->setToolTip({});
    action_->setEnabled(true);
    if (next.action == FooterText::Action::writeTranslations) {
        // A running operation disables the import, while a running check does not; the catalog
        // must be ready as well.
        action_->setEnabled(!busy && model_.catalogReady());
        action_->setToolTip(
            busy ? plainText(tr("Available when this finishes: %1").arg(QString::fromStdString(*busy)))
                 : tr("Imports the translations another agent passed into the Xcode project"));
    } else if (next.action == FooterText::Action::upload) {
        action_->setEnabled(!footer.uploadDisabled(busy.has_value(), shotPlanBlocked()));
    }
    followUploadConfirm(footer);
}

QMessageBox* WorkspaceFooter::uploadConfirm() const {
    return confirm_;
}

bool WorkspaceFooter::shotPlanBlocked() const {
    if (!model_.ship().shipScreenshots()) return false;
    const std::optional<UploadPlans>& plans = model_.ship().uploadPlans();
    return plans && plans->shots && !plans->shots->blockers.empty() && !plans->shots->sets.empty();
}

void WorkspaceFooter::followUploadConfirm(const FooterText& footer) {
    // The flag belongs to the ship model and not to one footer, so the app id decides whether this
    // footer shows the dialog. When wish and dialog already agree nothing happens, so repeated
    // refreshes neither open a second dialog nor change the open one's text.
    const bool wanted = model_.ship().showUploadConfirm() && model_.selectedAppID() == app_.id;
    if (wanted && !confirm_)
        openUploadConfirm(footer);
    else if (!wanted && confirm_)
        confirm_->reject();
}

void WorkspaceFooter::openUploadConfirm(const FooterText& footer) {
    // Shown without a nested event loop: a selection change while it is open deletes this footer,
    // and the dialog goes with it instead of returning into a deleted frame.
    auto* confirm =
        new QMessageBox(QMessageBox::Question, QString::fromStdString(footer.uploadQuestion()),
                        QString::fromStdString(footer.uploadQuestion()), QMessageBox::Cancel, this);
    // Qt defers this deletion, so the raw pointer captured by the finished handler is still valid
    // while the handler runs.
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setInformativeText(QString::fromStdString(footer.uploadMessage()));
    QPushButton* send = confirm->addButton(tr("Upload"), QMessageBox::AcceptRole);
    connect(confirm, &QMessageBox::finished, this, [this, confirm, send] {
        // Only a press on Upload matches; Cancel, Escape and the reject() from
        // followUploadConfirm() all count as no.
        const bool upload = confirm->clickedButton() == send;
        // Cleared before the flag is touched: if that change leads to a refresh,
        // followUploadConfirm() must not find the finished dialog and reject it again.
        confirm_ = nullptr;
        if (model_.ship().showUploadConfirm()) model_.ship().setShowUploadConfirm(false);
        // The plan shown was this app's; another app selected meanwhile is not sent.
        if (upload && model_.selectedAppID() == app_.id) model_.ship().upload();
    });
    // Stored before open(), so a refresh that arrives while the dialog comes up finds it and does
    // not build another.
    confirm_ = confirm;
    confirm->open();
}

void WorkspaceFooter::showGuide(const QString& guide) {
    // refresh() runs for model changes of many kinds; an unchanged guide must not start the fade
    // again.
    if (guideShown_ == guide) return;
    // Fades only from one guide to another on a visible label. The first guide, or one that
    // follows a message, appears at once.
    const bool fade = guideShown_.has_value() && status_->isVisible();
    // The picture and the geometry have to be taken before setText(), which replaces the old text
    // and may change the label's size.
    const QPixmap before = fade ? CrossFade::snapshot(*status_) : QPixmap();
    const QRect beforeRect = status_->geometry();
    guideShown_ = guide;
    status_->setText(guide);
    if (fade) CrossFade::start(*status_, before, beforeRect, ColorToken::surface, Motion::settle());
}

void WorkspaceFooter::act() {
    const FooterText footer = text();
    const FooterText::NextAction next = footer.nextAction();
    switch (next.action) {
    case FooterText::Action::goToStep:
        if (next.target && model_.step() != *next.target) model_.setStep(*next.target);
        break;
    case FooterText::Action::approve:
        // The coroutine gets what it needs as parameters, not captures: they live in its frame,
        // while the lambda object is gone after this statement. The footer comes as a QPointer
        // because it may be deleted while the decision is awaited; the model is a plain reference
        // and must outlive the task.
        [](AppModel& model, Proposal draft, QPointer<WorkspaceFooter> footer) -> QCoro::Task<> {
            // The sentence is made before the draft is moved into decideProposal(), since its
            // locale can't be relied on afterwards.
            const QString approved =
                tr("%1 draft approved").arg(QString::fromStdString(PlaceNames::languageName(draft.locale)));
            co_await model.decideProposal(std::move(draft), true);
            // If the window already stands on the languages step, no step is left, so neither the
            // signal nor the change is due.
            if (model.step() == Step::languages) co_return;
            if (footer) Q_EMIT footer->leavingStep(approved);
            model.setStep(Step::languages);
        }(model_, *footer.mainDraft(), this);
        break;
    case FooterText::Action::writeTranslations:
        model_.appText().writeTranslations();
        break;
    case FooterText::Action::upload:
        // Sends nothing yet. The flag makes followUploadConfirm() open the dialog, and upload()
        // runs only after its Upload button is pressed.
        model_.ship().setShowUploadConfirm(true);
        break;
    }
}

} // namespace lumo
