/*
 * Lays out the ship step as one column and keeps it level with the model. The constructor makes
 * the lasting widgets, then ties each show method to the model fields it reads through a
 * ModelRefresh and runs it once. `refresh` covers the header and the small cards, while the plan,
 * the upload progress, the saved plans and the drafts have their own methods, so a change redraws
 * only what depends on it. Short-lived cards live in slots that are emptied and refilled.
 * `showPlan` ends in `showUploadProgress`, because progress is counted against the plan on screen.
 */
#include "app/ui/ship/ShipScreen.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/ship/ShipSummary.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/ship/ApprovedDraftRows.h"
#include "app/ui/ship/BuildCard.h"
#include "app/ui/ship/CardLabel.h"
#include "app/ui/ship/NewVersionCard.h"
#include "app/ui/ship/SavedPlanRows.h"
#include "app/ui/ship/ShipReadinessList.h"
#include "app/ui/ship/ShotsSection.h"
#include "app/ui/ship/StoppedUploadCard.h"
#include "app/ui/ship/SummaryStrip.h"
#include "app/ui/ship/UploadSendsBlock.h"
#include "app/ui/ship/WrappedLines.h"
#include "pricing/SavedPricePlan.h"
#include "store/Proposal.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

ThemedLabel* calloutLine(const std::string& text, QWidget* parent) {
    auto* label = new ThemedLabel(QString::fromStdString(text), ColorToken::text,
                                  Theme::font(TextStyle::callout), parent);
    label->setWordWrap(true);
    return label;
}

// A card of lines under a headline, hidden while it has no lines.
Card* linesCard(const QString& title, const QString& symbol, ColorToken color, WrappedLines*& lines,
                QWidget* parent) {
    // The line widget goes back through `lines`, so that `showPlan` can refill it while the card
    // stays. The card doesn't watch its own lines: whoever fills them must set its visibility too.
    auto* card = new Card(parent);
    card->content().setSpacing(6);
    card->content().addWidget(new CardLabel(title, symbol, color, card));
    lines = new WrappedLines(Theme::font(TextStyle::callout), ColorToken::text, card);
    card->content().addWidget(lines);
    return card;
}

QStringList shipLineTexts(const std::vector<std::string>& lines) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines)
        texts << QString::fromStdString(line);
    return texts;
}

// False without a listing as well as for a version that can't be edited. A caller that must tell
// the two apart asks for the listing too, as `refresh` does before it offers a new version.
bool editable(const std::optional<ASCListing>& listing) {
    return listing && listing->version && listing->version->isEditable();
}

} // namespace

ShipScreen::ShipScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(16);
    export_ = new ActionButton(tr("Export for fastlane…"), ActionButton::Style::bordered, this);
    export_->setToolTip(
        tr("Writes the listing with your approved drafts and the finished screenshots in fastlane "
           "deliver's folder layout"));
    connect(export_, &QPushButton::clicked, this, &ShipScreen::exportForFastlane);
    // A subtitle now, so the header keeps its subtitle label for either state.
    header_ =
        new ScreenHeader(tr("Ready to ship"), tr("Everything you approved, in one upload."), export_, this);
    body->addWidget(header_);
    // The order of these calls is the order on screen. A slot starts empty and is filled by the
    // show methods.
    summary_ = slot(*body);
    stopped_ = slot(*body);
    locked_ = slot(*body);
    newVersion_ = new NewVersionCard(model_, this);
    body->addWidget(newVersion_);
    build_ = new BuildCard(model_, this);
    body->addWidget(build_);
    // Must run before the first `showPlan` below, which uses the cards and line widgets made here.
    addPlanBlock(*body);
    savedPlanRows_ = new SavedPlanRows(this);
    body->addWidget(savedPlanRows_);
    drafts_ = slot(*body);
    draftRows_ = new ApprovedDraftRows(this);
    connect(draftRows_, &ApprovedDraftRows::moveBackRequested, this,
            [this](const Proposal& proposal) { model_.moveBackToDraft(proposal); });
    // This slot holds a lasting widget, so unlike the other three it must not be emptied with
    // `clearLayout`. `showDrafts` only swaps the readiness list above it.
    drafts_->addWidget(draftRows_);
    shots_ = new ShotsSection(model_, this);
    body->addWidget(shots_);
    auto* note = new Card(this);
    note->content().setSpacing(6);
    note->content().addWidget(
        new CardLabel(tr("Not in this upload yet"), "shippingbox", ColorToken::text, note));
    note->content().addWidget(
        new ThemedLabel(tr("A new build. Upload it from Xcode as usual."), ColorToken::secondaryText, note));
    buildNote_ = note;
    body->addWidget(buildNote_);
    body->addStretch(1);
    using F = AppModel::Field;
    auto* refresh = new ModelRefresh(
        model_,
        {F::proposals, F::purchaseDrafts, F::context, F::savedPrices, F::listing, F::listingLoading, F::busy,
         F::stoppedUpload, F::shipScreenshots, F::shotPlan, F::builds, F::attachedBuildID, F::derivedValues},
        [this] { this->refresh(); }, this);
    refresh->now();
    // The longer lists are rebuilt only when what they show changes.
    (new ModelRefresh(
         model_, {F::listingLoading, F::derivedValues}, [this] { showPlan(); }, this))
        ->now();
    (new ModelRefresh(
         model_, {F::uploadProgress}, [this] { showUploadProgress(); }, this))
        ->now();
    (new ModelRefresh(
         model_, {F::savedPrices}, [this] { showSavedPlans(); }, this))
        ->now();
    (new ModelRefresh(
         model_, {F::proposals, F::purchaseDrafts, F::savedPrices, F::listing, F::listingLoading},
         [this] { showDrafts(); }, this))
        ->now();
    // A draft moved back while the upload sends it would still go out.
    (new ModelRefresh(
         model_, {F::busy, F::uploadingAppID},
         [this] {
             // One value decides both: with a reason the rows are disabled and given it, without
             // one they are enabled and the old reason is cleared.
             const std::optional<std::string> held = model_.ship().draftDecisionsHeld(app_.id);
             draftRows_->setEnabled(!held);
             draftRows_->setHeldReason(held ? QString::fromStdString(*held) : QString());
         },
         this))
        ->now();
}

// Makes the loading row, the blockers, the warnings and the list of what is sent just once. From
// then on `showPlan` refills them and shows or hides them.
void ShipScreen::addPlanBlock(QVBoxLayout& body) {
    planLoading_ = new QWidget(this);
    auto* loading = new QHBoxLayout(planLoading_);
    loading->setContentsMargins(0, 0, 0, 0);
    loading->setSpacing(8);
    loading->addWidget(new Spinner(16, planLoading_));
    loading->addWidget(
        new ThemedLabel(tr("Reading App Store Connect…"), ColorToken::secondaryText, planLoading_), 1);
    body.addWidget(planLoading_);
    blockers_ = linesCard(tr("Fix before uploading"), "exclamationmark.octagon.fill", ColorToken::bad,
                          blockerLines_, this);
    body.addWidget(blockers_);
    warnings_ = linesCard(tr("Worth knowing"), "exclamationmark.triangle.fill", ColorToken::okay,
                          warningLines_, this);
    body.addWidget(warnings_);
    sendsCard_ = new Card(this);
    sends_ = new UploadSendsBlock(sendsCard_);
    sendsCard_->content().addWidget(sends_);
    body.addWidget(sendsCard_);
}

// Returns the layout, not the holder around it: callers add cards to the layout and reach the
// holder through `parentWidget()` when the section has to be hidden.
QVBoxLayout* ShipScreen::slot(QVBoxLayout& body) {
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    body.addWidget(holder);
    return layout;
}

// Runs on many fields, so it rebuilds only small cards and hands the lasting ones their new state.
// The visibility of the slots comes last, because it counts what the steps before it have added.
void ShipScreen::refresh() {
    // Drafts, purchase drafts and saved prices are all asked. `showDrafts` asks the same question,
    // so the header and the readiness list agree.
    const bool nothing =
        ShipSummary::nothingToShip(model_.keywords().proposals(), model_.pricing().purchaseDrafts(), model_.pricing().savedPrices());
    header_->title().setText(nothing ? tr("Nothing to ship yet") : tr("Ready to ship"));
    if (auto* subtitle = header_->subtitle())
        subtitle->setText(
            nothing ? tr("Approve a draft and it lands here, ready for one upload. Nothing leaves "
                         "this computer until you press Upload.")
                    : tr("Everything you approved, in one upload. Nothing leaves this computer until "
                         "you press Upload."));
    const auto& listing = model_.listing();
    const bool loading = model_.listingLoading();
    export_->setEnabled(listing.has_value());

    // The strip is made anew each time. Its screenshot count stays 0 while the switch is off or no
    // screenshot plan has been worked out.
    clearLayout(*summary_);
    const auto& plans = model_.ship().uploadPlans();
    // The images that would go, also while a blocker holds them back: the blocker shows below.
    const int64_t shots = model_.ship().shipScreenshots() && plans && plans->shots ? plans->shots->imageCount() : 0;
    const auto items =
        ShipSummary::items(app_.primaryLocale, model_.keywords().proposals(), shots, model_.pricing().savedPrices());
    if (!items.empty()) summary_->addWidget(new SummaryStrip(items, this));

    clearLayout(*stopped_);
    // Left out while the model is busy. `busy` is among the fields that run this method, so the
    // card is looked at again once the work ends.
    if (model_.ship().stoppedUpload() && !model_.busy())
        stopped_->addWidget(new StoppedUploadCard(*model_.ship().stoppedUpload(), this));

    showLockedPurchases();
    // Needs a listing that has been read: while it loads, or when there is none, neither the new
    // version card nor the build card shows.
    const bool needsVersion = !loading && listing && !editable(listing);
    // True only on the change from hidden to shown. Three refreshes with `needsVersion` false,
    // true, true give false, true, false, so the third doesn't count as the card appearing.
    // Loading counts as hidden, so a listing read again makes the card appear again.
    const bool versionCardAppears = needsVersion && !versionCardShown_;
    versionCardShown_ = needsVersion;
    newVersion_->setVisible(needsVersion);
    if (needsVersion) newVersion_->showListing(*listing, versionCardAppears);
    // Implies a listing with a version, which the dereference two lines down relies on.
    const bool hasVersion = !loading && editable(listing);
    build_->setVisible(hasVersion);
    if (hasVersion) build_->showVersion(listing->version->versionString);
    shots_->setVisible(!loading);
    // Once loading is over, exactly one of this note and the build card shows. The note therefore
    // also stands when no listing is there.
    buildNote_->setVisible(!loading && !editable(listing));
    // An empty section would still take the column's spacing.
    for (auto* slot : {summary_, stopped_, locked_})
        slot->parentWidget()->setVisible(slot->count() > 0);
}

void ShipScreen::showSavedPlans() {
    // By purchase id; also plans of purchases App Store Connect no longer lists.
    savedPlanRows_->setPlans(model_.pricing().savedPrices());
    // Asked after `setPlans`, as the count must be that of the new rows.
    savedPlanRows_->setVisible(savedPlanRows_->rowCount() > 0);
}

// Shows one of two things: the readiness list when there is nothing to ship, or the approved
// drafts beside their live text. With only saved prices or purchase drafts, both can be missing
// and the section is hidden.
void ShipScreen::showDrafts() {
    const bool nothing =
        ShipSummary::nothingToShip(model_.keywords().proposals(), model_.pricing().purchaseDrafts(), model_.pricing().savedPrices());
    std::vector<ApprovedDraftRows::Draft> drafts;
    // While the listing loads, the rows are emptied instead of being compared with text that is
    // about to be replaced. The end of loading runs this method again.
    if (!nothing && !model_.listingLoading()) {
        const auto& listing = model_.listing();
        for (const auto& proposal : model_.keywords().proposals()) {
            if (proposal.status != "approved") continue;
            // Stays empty both when there is no listing and when the listing lacks this language.
            // The last field passed to the row tells the two apart. Should a locale come twice,
            // the last one counts.
            std::optional<ListingText> live;
            if (listing)
                for (const auto& language : listing->languages)
                    if (language.locale == proposal.locale) live = language;
            drafts.push_back({proposal, std::move(live), listing.has_value()});
        }
    }
    draftRows_->setDrafts(std::move(drafts));
    draftRows_->setVisible(draftRows_->rowCount() > 0);
    // The readiness list is made from the drafts, so it is made anew with them.
    delete readiness_;
    // The pointer also says whether the list is on screen, as the last line of this method reads
    // it. Deleting null on the next run does nothing.
    readiness_ = nullptr;
    if (nothing) {
        readiness_ = new ShipReadinessList(model_.keywords().proposals(), app_, this);
        connect(readiness_, &ShipReadinessList::stepRequested, this, [this](Step step) {
            if (model_.step() != step) model_.setStep(step);
        });
        // Index 0 puts it above the draft rows, which stay in the layout even while hidden.
        drafts_->insertWidget(0, readiness_);
    }
    drafts_->parentWidget()->setVisible(readiness_ || draftRows_->rowCount() > 0);
}

// Called by `refresh` before it counts the slots' cards. The slot is emptied before the early
// return, so cards from an earlier context don't stay behind when there is none.
void ShipScreen::showLockedPurchases() {
    clearLayout(*locked_);
    if (!model_.pricing().context()) return;
    for (const auto* purchase :
         ShipSummary::lockedPurchases(model_.pricing().context()->purchases, model_.pricing().purchaseDrafts())) {
        auto* card = new Card(this);
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        texts->addWidget(new CardLabel(
            tr("%1: translations can't go yet").arg(QString::fromStdString(purchase->referenceName)), "lock",
            ColorToken::okay, card));
        texts->addWidget(
            calloutLine("It's still waiting in a review submission you didn't send, so Apple won't take "
                        "new text for it. Take it out, and its translations go with the next upload. "
                        "When you submit the version, add it back.",
                        card));
        row->addLayout(texts, 1);
        auto* takeOut = new ActionButton(tr("Take it out"), ActionButton::Style::bordered, card);
        takeOut->setEnabled(!model_.busy());
        // The handler keeps its own copy of the purchase: the click comes long after this loop,
        // when the pointer may no longer lead to the same data.
        connect(takeOut, &QPushButton::clicked, this,
                [this, chosen = *purchase] { model_.pricing().takePurchaseOutOfReview(chosen); });
        row->addWidget(takeOut, 0, Qt::AlignTop);
        card->content().addLayout(row);
        locked_->addWidget(card);
    }
}

void ShipScreen::showPlan() {
    // Names what would be drawn. After {4, false}, another {4, false} returns at once, while {5,
    // false} or {4, true} goes on to draw.
    const std::pair<uint64_t, bool> shown{model_.derivedRuns(), model_.listingLoading()};
    if (shownPlan_ == shown) return;
    const bool loading = model_.listingLoading();
    // The plan the upload run sends, kept by the model until its inputs change.
    const auto& plans = model_.ship().uploadPlans();
    // While the model works out the plan for changed inputs, the last one stays: hiding its cards
    // for those milliseconds would flash them and lay the whole column out twice.
    if (!loading && !plans && shownPlan_) return;
    // Set only when the block is really redrawn. The return above leaves the old pair in place, so
    // the next call, with the plan ready, isn't taken for a repeat.
    shownPlan_ = shown;
    planLoading_->setVisible(loading);
    // Borrowed from the model for this call only. It is null while the listing loads, which
    // empties the lines and hides the three cards, leaving the loading row.
    const UploadPlan* plan = !loading && plans && plans->text ? &*plans->text : nullptr;
    blockerLines_->setLines(plan ? shipLineTexts(plan->blockers) : QStringList());
    warningLines_->setLines(plan ? shipLineTexts(plan->warnings) : QStringList());
    blockers_->setVisible(!blockerLines_->lines().isEmpty());
    warnings_->setVisible(!warningLines_->lines().isEmpty());
    // A plan without steps still shows the card when it has blockers or warnings, so the block can
    // say why nothing is sent. Only a plan empty in all three hides it.
    const bool sends = plan && (!plan->steps.empty() || !plan->blockers.empty() || !plan->warnings.empty());
    if (sends) sends_->showPlan(plan->steps, plan->blockers);
    sendsCard_->setVisible(sends);
    // The number of steps may have changed, so whether the running upload belongs to this plan is
    // decided again.
    showUploadProgress();
}

void ShipScreen::showUploadProgress() {
    // The run sends the plan shown here, re-checked just before; a plan of another length is not
    // the one going out, so its rows claim nothing.
    const auto& progress = model_.ship().uploadProgress();
    const auto& plans = model_.ship().uploadPlans();
    // With 5 of 12 steps done and 12 steps in the plan, the block is told 5. With 11 steps in the
    // plan it is told nothing, and the price groups go back to their plain request text.
    const bool ours = progress && plans && plans->text && plans->text->steps.size() == progress->total;
    sends_->showSentSteps(ours ? std::optional<size_t>(progress->done) : std::nullopt);
}

void ShipScreen::exportForFastlane() {
    auto* chooser = new QFileDialog(this, tr("Lumo writes metadata/ and screenshots/ into this folder."));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setLabelText(QFileDialog::Accept, tr("Export"));
    // `open` below returns at once, so the dialog outlives this method and has to delete itself on
    // closing.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Comes only when a folder is accepted, so a cancelled dialog writes nothing.
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString& folder) {
        if (!folder.isEmpty()) model_.ship().writeFastlaneFolder(folder.toStdString());
    });
    chooser->open();
}

} // namespace lumo
