/*
 * Builds the review step's widgets once and refills them in place as the model changes. refresh()
 * chooses between placeholder and content and hands a new review to showData(), which fills the
 * blocks and ends in showState(). That passes the rows, with the metric, filter and country held
 * in state_, to the summary card. Picks in the card and the biggest-drop button change state_
 * first and then call showState(), so the card is drawn from one shared state. The widgets have to
 * exist before the first refresh, which uses them without checking.
 */
#include "app/ui/review/ReviewScreen.h"

#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelRefresh.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/components/Symbols.h"
#include "app/ui/impact/ElsewhereBlock.h"
#include "app/ui/impact/ImpactHeadlineView.h"
#include "app/ui/review/CountryPlanSheet.h"
#include "app/ui/review/SearchShareBlock.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumo {
namespace {

// Adding `inner` to the layout makes the card its parent. The card itself has no parent yet and
// gets one when the caller puts it in a layout.
QWidget* reviewPadded(QWidget* inner, int margin) {
    auto* card = new CardSurface;
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(inner);
    return card;
}

} // namespace

ReviewScreen::ReviewScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(placeholder());
    layout->addWidget(content());
    layout->addStretch(1);
    using Field = AppModel::Field;
    auto* refresh = new ModelRefresh(
        model_, {Field::cycles, Field::selectedAppID, Field::visibilityLoading, Field::reviewValues},
        [this] { this->refresh(); }, this);
    // The first fill comes last, after placeholder() and content() have set the members refresh()
    // works on.
    refresh->now();
}

QWidget* ReviewScreen::placeholder() {
    placeholder_ = new QWidget(this);
    placeholder_->setMinimumHeight(360);
    // Centred by stretches, not by the layout's alignment, which would size the column by its
    // size hint and cut the wrapped description to the height of that hint.
    auto* column = new QVBoxLayout(placeholder_);
    column->setSpacing(8);
    column->addStretch(1);
    column->addWidget(new SymbolView(QStringLiteral("lock"), ColorToken::faintText, 44, placeholder_), 0,
                      Qt::AlignHCenter);
    column->addWidget(new ThemedLabel(tr("Review unlocks when an update goes live"), ColorToken::text,
                                      Theme::font(TextStyle::display, QFont::Bold), placeholder_),
                      0, Qt::AlignHCenter);
    auto* text =
        new ThemedLabel(tr("Prepare an update and send it to Apple. A week after it goes live, Lumo shows "
                           "what it did in every country."),
                        ColorToken::secondaryText, Theme::font(TextStyle::body), placeholder_);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(420);
    // Centred between spacers that take only what the text leaves, so it is measured at the width
    // it is given.
    auto* centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(text, 1);
    centred->addStretch(0);
    column->addLayout(centred);
    column->addStretch(1);
    return placeholder_;
}

QWidget* ReviewScreen::content() {
    content_ = new QWidget(this);
    content_->setMaximumWidth(1400);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    spinner_ = new Spinner(16);
    header_ = new ScreenHeader(QStringLiteral("Review"), QStringLiteral(" "), spinner_, content_);
    column->addWidget(header_);

    QFont sentence = Theme::font(TextStyle::display, QFont::Bold);
    sentence.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    headline_ = new ImpactHeadlineView(sentence, Theme::font(TextStyle::body));
    column->addWidget(reviewPadded(headline_, 18));

    elsewhere_ = new ElsewhereBlock;
    searchShare_ = new SearchShareBlock;
    column->addWidget(new WideSplit(1100, std::nullopt, 16, reviewPadded(elsewhere_, 16),
                                    reviewPadded(searchShare_, 16), content_));

    summary_ = new CountrySummaryCard(content_);
    column->addWidget(summary_);
    // The card reports a pick and the screen records it. The whole state then goes back to the
    // card, so a metric change keeps the current filter and country.
    connect(summary_, &CountrySummaryCard::metricPicked, this, [this](ReviewMetric metric) {
        state_.metric = metric;
        showState();
    });
    connect(summary_, &CountrySummaryCard::filterPicked, this, [this](ReviewFilter filter) {
        state_.filter = filter;
        showState();
    });
    connect(summary_, &CountrySummaryCard::planRequested, this, &ReviewScreen::openPlan);
    // The one handler that passes `picked`, because here the selection comes from a tap on a tile.
    // The other callers of showState() leave it false.
    connect(summary_, &CountrySummaryCard::countryPicked, this, [this](const QString& code) {
        state_.selected = code.toStdString();
        showState(true);
    });

    column->addWidget(sharedFall());
    return content_;
}

// Title and sentence start empty, and showData() fills them when the review has a shared fall and
// hides the whole card when it has none.
QWidget* ReviewScreen::sharedFall() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new StatusDot(Tone::bad, std::nullopt, inner), 0, Qt::AlignVCenter);
    fallTitle_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::title3, QFont::Bold), inner);
    fallTitle_->setWordWrap(true);
    titleRow->addWidget(fallTitle_, 1);
    column->addLayout(titleRow);
    fallSentence_ = new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::body), inner);
    fallSentence_->setWordWrap(true);
    column->addWidget(fallSentence_);
    biggestDrop_ = new ActionButton(tr("Review the biggest drop"), ActionButton::Style::bordered, inner);
    column->addWidget(biggestDrop_, 0, Qt::AlignLeft);
    connect(biggestDrop_, &QPushButton::clicked, this, &ReviewScreen::reviewBiggestDrop);
    fallCard_ = reviewPadded(inner, 18);
    return fallCard_;
}

// isHidden() tells whether the placeholder itself was hidden, so the answer also holds while the
// screen is not on display, when isVisible() would be false for both halves.
bool ReviewScreen::showsPlaceholder() const {
    return !placeholder_->isHidden();
}

// Without a release the placeholder shows and the content is hidden. With a release and a matching
// new review the blocks are refilled. With a release but no such review, whatever data_ holds
// stays, and if it holds nothing both halves are hidden.
void ReviewScreen::refresh() {
    const auto cycle = model_.selectedCycle();
    const bool released = cycle && cycle->lastRelease;
    placeholder_->setVisible(!released);
    // Letting go of the review hides the content below and makes showState() and openPlan() return
    // early. It also lets the same review be shown again later, since it then differs from the
    // null data_.
    if (!released) data_.reset();
    // The model works the review out on a worker; until it has, the screen keeps what it shows,
    // and shows nothing of the review before its first result.
    auto kept = released ? model_.impact().reviewData() : nullptr;
    // Comparing pointers skips the refill when the model still holds the review already on screen.
    // The version check keeps out a review of an earlier release: with 2.1 live and a kept review
    // for 2.0, nothing is replaced until one for 2.1 arrives. `cycle` can be read here because
    // `kept` is null unless there is a release.
    if (kept && kept != data_ && kept->release.version == cycle->lastRelease->version)
        showData(std::move(kept));
    content_->setVisible(data_ != nullptr);
    spinner_->setVisible(model_.impact().visibilityLoading());
}

void ReviewScreen::showData(std::shared_ptr<const ReviewData> kept) {
    // Stored before anything is filled, because showState() at the end reads data_, and because
    // the references and pointers below point into the object it keeps alive.
    data_ = std::move(kept);
    const ReviewData& data = *data_;
    header_->title().setText(QString::fromStdString(data.title()));
    header_->subtitle()->setText(QString::fromStdString(data.releaseLine()));
    headline_->set(data.headline);
    // A null pointer stands for a review without visibility numbers, and both blocks below are
    // given it as it is.
    const VisibilityImpact* analysis = data.visibility ? &*data.visibility : nullptr;
    elsewhere_->set(analysis);
    searchShare_->set(analysis, data.shortName);
    fallCard_->setVisible(data.sharedFall.has_value());
    if (data.sharedFall) {
        fallTitle_->setText(QString::fromStdString(ReviewData::sharedFallTitle(*data.sharedFall)));
        fallSentence_->setText(QString::fromStdString(ReviewData::sharedFallSentence(*data.sharedFall)));
    }
    showState();
}

// Passes the full state each time, so callers change just the field they care about. Before the
// first review there are no rows and the call does nothing.
void ReviewScreen::showState(bool picked) {
    if (!data_) return;
    summary_->set(data_->rows, data_->visibility ? &*data_->visibility : nullptr, state_, picked);
}

void ReviewScreen::reviewBiggestDrop() {
    // The emptiness check has to come before front(), which is undefined on an empty list.
    if (!data_ || !data_->sharedFall || data_->sharedFall->worst.empty()) return;
    // The code is upper-cased before it becomes the selection, so "de" selects "DE". The filter
    // goes back to all, so an earlier, narrower choice does not stay in force, and the metric goes
    // to ranks.
    state_.selected = QString::fromStdString(data_->sharedFall->worst.front().code).toUpper().toStdString();
    state_.filter = ReviewFilter::all;
    state_.metric = ReviewMetric::ranks;
    showState();
}

CountryPlanSheet* ReviewScreen::planSheet() const {
    // A QPointer turns null when the sheet is destroyed, so callers get null instead of a dangling
    // pointer.
    return plan_;
}

// Looks the country up in the review on display and opens a sheet for the first row with that
// code. An unknown code opens nothing.
void ReviewScreen::openPlan(const QString& code) {
    if (!data_) return;
    for (const CountryReview& row : data_->rows)
        if (row.code == code.toStdString()) {
            plan_ = new CountryPlanSheet(*this, model_, app_, row, data_->visibility);
            plan_->present();
            return;
        }
}

} // namespace lumo
