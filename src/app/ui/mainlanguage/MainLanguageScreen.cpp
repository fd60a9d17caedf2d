/*
 * Puts the main-language step together: header, last-release banner, error, listing diff, the card
 * that explains the draft and, below the fold, word plan, word ranks and agent task. Model changes
 * lead to refresh(), which compares the new values with those last shown and replaces only the
 * upper sections that differ. The parts below the fold are made later by makeBelowTheFold(), which
 * runs refresh() again to fill them. A second, smaller path, holdDecisions(), only enables or
 * disables the draft's links. Decisions go to the model, and the screen follows when the model
 * reports the change.
 */
#include "app/ui/mainlanguage/MainLanguageScreen.h"

#include "app/model/AppModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PlaceNames.h"
#include "app/model/ShipModel.h"
#include "app/model/mainlanguage/MainLanguageTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CardsInTurns.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/mainlanguage/EditDraftSheet.h"
#include "app/ui/mainlanguage/KeywordChips.h"
#include "app/ui/mainlanguage/LastReviewBanner.h"
#include "app/ui/mainlanguage/ListingFieldsDiff.h"
#include "app/ui/mainlanguage/WordPlanBoard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {

namespace {

QString mainLanguageText(const std::string& text) {
    return QString::fromStdString(text);
}

// The sections' places in the screen's column; the review banner refreshes itself and stays put.
// The word plan, the word ranks and the agent task sit below the fold in a holder of their own.
enum MainSection { errorSection = 2, diffSection, whySection };
// Both enums are layout indexes. In the outer column the header is 0 and the banner 1, so the
// error section starts at 2; in the holder the word plan is 0. A widget added before a section
// shifts the numbers after it.
enum MainBelowSection { wordPlanSection, chipsSection, taskSection };

} // namespace

MainLanguageScreen::MainLanguageScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(24, 24, 24, 24);
    column_->setSpacing(18);
    const std::string language = PlaceNames::languageName(app_.primaryLocale);
    // The subtitle is a starting value, which refresh() overwrites before the constructor ends.
    header_ = new ScreenHeader(
        tr("Your %1 listing").arg(mainLanguageText(language)),
        mainLanguageText(MainLanguageTexts::subtitle(false, MainLanguageTexts::LiveListing::read)), nullptr,
        this);
    column_->addWidget(header_);
    auto* banner =
        new LastReviewBanner(model_.keywords(), model_.portfolio(), model_.schedule(), app_.id, this);
    connect(banner, &LastReviewBanner::reviewRequested, this, [this] { model_.setStep(Step::review); });
    column_->addWidget(banner);
    // Hidden empty widgets hold the slots from the start, so replaceSection has something to take
    // out and the indexes are right from the first refresh.
    for (QWidget** section : {&error_, &diff_, &why_}) {
        *section = new QWidget(this);
        (*section)->hide();
        column_->addWidget(*section);
    }
    below_ = new QWidget(this);
    belowColumn_ = new QVBoxLayout(below_);
    belowColumn_->setContentsMargins(0, 0, 0, 0);
    belowColumn_->setSpacing(18);
    column_->addWidget(below_);
    column_->addStretch(1);
    // The parts below the fold come on the turn after the first frame, so the switch into the step
    // shows the listing without waiting for the word plan and the word ranks.
    CardsInTurns::make(*below_, 1, [this](std::size_t) { makeBelowTheFold(); });
    auto* refresh = new ModelRefresh(
        model_,
        {AppModel::Field::listing, AppModel::Field::listingError, AppModel::Field::listingLoading,
         AppModel::Field::proposals, AppModel::Field::reviews, AppModel::Field::statuses,
         AppModel::Field::derivedValues, AppModel::Field::apps},
        [this] { this->refresh(); }, this);
    // Has to come after the placeholders are in the column, because it replaces them. The parts
    // below the fold do not exist yet and are skipped.
    refresh->now();
    using F = AppModel::Field;
    (new ModelRefresh(
         model_, {F::busy, F::uploadingAppID}, [this] { holdDecisions(); }, this))
        ->now();
}

// Runs when the busy state or the uploading app changes, and after each new card. It alters the
// links in place, so the card is not rebuilt for it.
void MainLanguageScreen::holdDecisions() {
    // While the app's upload sends its drafts, the draft takes no decision.
    const std::optional<std::string> held = model_.ship().draftDecisionsHeld(app_.id);
    for (LinkButton* link : {edit_, reject_}) {
        // Both links are null when the card shows no draft.
        if (!link) continue;
        link->setEnabled(!held);
        link->setToolTip(held ? mainLanguageText(*held) : QString());
    }
}

// Makes the word plan and hidden placeholders for the other two parts, in the order of
// MainBelowSection.
void MainLanguageScreen::makeBelowTheFold() {
    plan_ = new WordPlanBoard(model_.keywords(), model_.homeCountry(), below_);
    belowColumn_->addWidget(plan_);
    for (QWidget** section : {&chips_, &task_}) {
        *section = new QWidget(below_);
        (*section)->hide();
        belowColumn_->addWidget(*section);
    }
    // Runs the whole refresh again now that plan_ is set. The upper sections are left alone unless
    // their values changed in the meantime.
    refresh();
}

void MainLanguageScreen::replaceSection(QWidget*& section, QWidget* made, int index) {
    replaceSectionIn(*column_, section, made, index);
}

// `section` is a reference to the member pointer, so the member points to the new widget on
// return. The old one is taken out first, which frees its index for the new one.
void MainLanguageScreen::replaceSectionIn(QVBoxLayout& column, QWidget*& section, QWidget* made, int index) {
    column.removeWidget(section);
    section->hide();
    section->deleteLater(); // a link of the old section may be the one being clicked
    section = made;
    column.insertWidget(index, section);
}

void MainLanguageScreen::refresh() {
    const std::optional<ListingText> current =
        MainLanguageTexts::current(model_.listing(), app_.primaryLocale);
    const Proposal* proposal = MainLanguageTexts::proposal(model_.keywords().proposals(), app_.primaryLocale);
    const auto live =
        MainLanguageTexts::liveListing(model_.listing(), current.has_value(), model_.listingLoading());
    header_->subtitle()->setText(mainLanguageText(MainLanguageTexts::subtitle(proposal != nullptr, live)));

    // Each section is made again only when what it shows changed.
    if (!errorShown_ || *errorShown_ != model_.listingError()) {
        // errorShown_ has two levels: unset means nothing was made yet, while set but holding no
        // text means "no error" is what is shown. The first refresh therefore makes the section in
        // either case.
        errorShown_ = model_.listingError();
        auto* error = new Card(this);
        if (const auto& text = model_.listingError()) {
            auto* label = new ThemedLabel(mainLanguageText(*text), ColorToken::secondaryText, error);
            label->setWordWrap(true);
            error->content().addWidget(label);
        } else {
            // The hidden card still fills the slot, so the sections after it keep their indexes.
            error->hide();
        }
        replaceSection(error_, error, errorSection);
    }
    const std::optional<ListingText> proposed = proposal ? std::optional(proposal->listing) : std::nullopt;
    // Covers all the input of ListingFieldsDiff, so an equal value means the card on screen is
    // still right.
    DiffShown diff{current, proposed, live};
    if (!diffShown_ || !(*diffShown_ == diff)) {
        diffShown_ = diff;
        replaceSection(diff_, new ListingFieldsDiff(current, proposed, live, this), diffSection);
    }
    std::vector<Review> reviews;
    if (proposal) reviews = model_.keywords().reviewsForSubject(Review::proposalSubject(proposal->id));
    // A copy rather than the model's pointer, so it can be compared with a later proposal and used
    // by the links after the model has reloaded.
    const std::optional<Proposal> shown = proposal ? std::optional(*proposal) : std::nullopt;
    // A change in the reviews alone also rebuilds the card, because its badge shows them.
    if (!whyShown_ || shown_ != shown || *whyShown_ != reviews) {
        // Approved from the footer, whose button becomes the next step's: the focus goes to what
        // says the draft is approved, rather than staying on a "Continue" that says nothing of it.
        const bool approvedNow = shown_ && shown && shown_->id == shown->id && shown_->status == "draft" &&
                                 shown->status == "approved" && isActiveWindow();
        // Rejected from the card, whose Reject goes with it: the focus goes to the step's title,
        // which says what became of the draft, rather than falling to the top of the window.
        const bool rejectedNow = shown_ && shown_->status == "draft" && (!shown || shown->id != shown_->id) &&
                                 why_->isAncestorOf(QApplication::focusWidget());
        // Both flags above depend on the old shown_ and on the focus inside the old card, so they
        // must be worked out before these lines overwrite the one and replace the other.
        whyShown_ = reviews;
        shown_ = shown;
        // makeWhyCard sets these only for what it builds. Left alone, they would point into the
        // old card, which is about to be deleted, and holdDecisions would use them.
        edit_ = nullptr;
        reject_ = nullptr;
        status_ = nullptr;
        QWidget* why = proposal ? makeWhyCard(*proposal) : new QWidget(this);
        if (!proposal) why->hide();
        replaceSection(why_, why, whySection);
        // New links start enabled, so a hold that is already in force has to be applied at once.
        holdDecisions();
        if (approvedNow && status_) {
            // Qt shows a widget newly added to a layout only on a later turn of the event loop, so
            // the card is shown now for its pill to take the focus.
            why->show();
            // Click focus lets the pill hold the focus without making it a Tab stop.
            status_->setFocusPolicy(Qt::ClickFocus);
            status_->setFocus(Qt::OtherFocusReason);
        }
        // Comes after the replacement, since hiding the old card would move the focus away again.
        if (rejectedNow) focusRejected();
    }
    refreshBelowTheFold(proposal, current);
}

// The description carries the outcome to a screen reader as the title takes the focus.
void MainLanguageScreen::focusRejected() {
    ThemedLabel& title = header_->title();
    title.setAccessibleDescription(
        tr("%1 draft rejected").arg(mainLanguageText(PlaceNames::languageName(app_.primaryLocale))));
    title.setFocusPolicy(Qt::ClickFocus);
    title.setFocus(Qt::OtherFocusReason);
}

void MainLanguageScreen::refreshBelowTheFold(const Proposal* proposal,
                                             const std::optional<ListingText>& current) {
    // A refresh may come before makeBelowTheFold() has run; that method calls refresh() itself, so
    // nothing is lost by leaving here.
    if (!plan_) return;
    // The home country follows the app's countries as they are saved.
    plan_->setCountry(model_.homeCountry());
    // The task depends only on whether there is a proposal, so it is rebuilt when one appears or
    // goes, not when its text changes.
    if (taskShown_ != (proposal == nullptr)) {
        taskShown_ = proposal == nullptr;
        QWidget* task = proposal
                            ? new QWidget(below_)
                            : new AgentPrompt(model_,
                                              MainLanguageTexts::agentTask(
                                                  PlaceNames::languageName(app_.primaryLocale), app_.name),
                                              below_);
        if (proposal) task->hide();
        replaceSectionIn(*belowColumn_, task_, task, taskSection);
    }
    // With a draft the chips follow its words laid over the live listing, otherwise the live
    // listing alone. With neither, the optional is empty.
    const std::optional<ListingText> chipsListing =
        proposal ? std::optional(proposal->listing.overlaid(current)) : current;
    // Made again on every refresh without a comparison, because KeywordChips reads ranks and
    // advice only while it is built.
    replaceSectionIn(*belowColumn_, chips_,
                     new KeywordChips(model_.keywords(), model_.homeCountry(), chipsListing, below_),
                     chipsSection);
}

// Besides returning the card it sets status_ and, for a draft, edit_ and reject_, so the caller
// clears all three first.
QWidget* MainLanguageScreen::makeWhyCard(const Proposal& proposal) {
    auto* card = new AgentCard(tr("Why these words"), QStringLiteral("sparkles"), this);
    auto* rationale = new ThemedLabel(mainLanguageText(proposal.rationale), ColorToken::text, card);
    rationale->setWordWrap(true);
    rationale->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rationale->setObjectName(QStringLiteral("mainLanguageRationale"));
    Accessibility::makeReadStop(*rationale, tr("Why these words"));
    // A long rationale wraps short of the card's edge, at least 12 points from it.
    auto* reason = new QHBoxLayout;
    reason->setSpacing(0);
    reason->addWidget(rationale, 1);
    reason->addSpacing(12);
    card->content().addLayout(reason);
    auto* marks = new QHBoxLayout;
    marks->setSpacing(6);
    const bool approved = proposal.status == "approved";
    status_ =
        new Pill(approved ? tr("Approved") : tr("Draft from %1").arg(mainLanguageText(proposal.createdBy)),
                 approved ? Tone::good : Tone::none, card);
    marks->addWidget(status_);
    marks->addWidget(
        new ReviewBadge(model_.keywords().reviewsForSubject(Review::proposalSubject(proposal.id)), false, card));
    marks->addStretch(1);
    card->content().addLayout(marks);
    // An approved proposal gets no links, which leaves edit_ and reject_ null.
    if (proposal.status == "draft") {
        auto* actions = new QHBoxLayout;
        actions->setSpacing(16);
        edit_ = new LinkButton(tr("Edit before approving…"), Theme::font(TextStyle::body), card);
        edit_->setObjectName(QStringLiteral("mainLanguageEdit"));
        connect(edit_, &QPushButton::clicked, this, &MainLanguageScreen::openEditor);
        actions->addWidget(edit_);
        reject_ = new LinkButton(tr("Reject draft"), Theme::font(TextStyle::body), card);
        reject_->setDestructive(true);
        connect(reject_, &QPushButton::clicked, this, [this] {
            // The false means reject. It acts on the copy that is on screen, and the card is not
            // touched here: refresh() replaces it once the model's proposals change.
            if (shown_) model_.decideProposal(*shown_, false);
        });
        actions->addWidget(reject_);
        actions->addStretch(1);
        card->content().addLayout(actions);
    }
    return card;
}

EditDraftSheet* MainLanguageScreen::editSheet() const {
    return sheet_;
}

void MainLanguageScreen::openEditor() {
    // Allows one sheet at a time and tests the upload hold again, in case the link's enabled state
    // is behind the model.
    if (!shown_ || sheet_ || model_.ship().draftDecisionsHeld(app_.id)) return;
    // The sheet takes its own copy of the proposal, so a refresh of this screen does not change
    // what is being edited.
    sheet_ = new EditDraftSheet(model_, *shown_, model_.homeCountry(), *this);
    sheet_->setObjectName(QStringLiteral("editDraftSheet"));
    sheet_->present();
}

} // namespace lumo
