/*
 * Assembles the overview page for one app and keeps it in step with the model. The constructor
 * lays out the page from top to bottom, leaving empty places for content that comes and goes; the
 * cards at the bottom are added later by makeLowerCards(). Changed model fields gather in
 * changed_, and refresh() uses them to redo just the sections that depend on them before clearing
 * the set. Sections made later are skipped until they exist and fill themselves when made. Which
 * sections are visible depends mainly on the selected cycle, its last release, app_.ascID and
 * whether keywords are tracked.
 */
#include "app/ui/overview/OverviewScreen.h"

#include "app/model/AppModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PortfolioModel.h"
#include "app/model/allapps/AllAppsTable.h"
#include "app/model/overview/OverviewLists.h"
#include "app/model/overview/OverviewTexts.h"
#include "app/model/runtime/Schedule.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/agent/ReleaseAgentControl.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AdviceList.h"
#include "app/ui/components/HowItWorks.h"
#include "app/ui/components/Layouts.h"
#include "app/ui/components/Marks.h"
#include "app/ui/components/MovementStat.h"
#include "app/ui/components/StatGroup.h"
#include "app/ui/components/StatTile.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/impact/ImpactHero.h"
#include "app/ui/overview/AuditCard.h"
#include "app/ui/overview/CycleTimeline.h"
#include "app/ui/overview/GoLiveQuestion.h"
#include "app/ui/overview/ImpactCard.h"
#include "app/ui/overview/KeywordMovesCard.h"
#include "app/ui/overview/KeywordRanksCard.h"
#include "app/ui/overview/RivalsCard.h"
#include "app/ui/visibility/VisibilityCard.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace lumo {

namespace {

QStringList overviewStageNames() {
    return {QStringLiteral("Research"), QStringLiteral("Publish"), QStringLiteral("Wait"),
            QStringLiteral("Compare"), QStringLiteral("Adjust")};
}

// Four steps against the timeline's five stages: the last one here takes in "Adjust" in its text.
std::vector<GuideStep> overviewCycleGuide() {
    return {{QStringLiteral("magnifyingglass"), QObject::tr("Research"),
             QObject::tr("Your agent finds the words people search in each country. Lumo measures how "
                         "popular and how crowded each one is.")},
            {QStringLiteral("square.and.arrow.up"), QObject::tr("Publish"),
             QObject::tr("Approve a listing for each language and upload it from Ship in one go.")},
            {QStringLiteral("hourglass"), QObject::tr("Wait four weeks"),
             QObject::tr("Ranks take a few weeks to settle. Lumo re-checks every keyword weekly.")},
            {QStringLiteral("chart.line.uptrend.xyaxis"), QObject::tr("Compare"),
             QObject::tr("See which words moved and whether downloads grew, then adjust.")}};
}

} // namespace

OverviewScreen::OverviewScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(20);
    page->addWidget(makeHeader());
    goLive_ = new GoLiveQuestion(model_.schedule(), this);
    // Both answers belong to the model: they finish when the question goes away.
    connect(goLive_, &GoLiveQuestion::goLiveRecorded, &model_,
            [model = &model_](double day) { model->portfolio().recordGoLive(day); });
    connect(goLive_, &GoLiveQuestion::snoozeRequested, &model_,
            [model = &model_] { model->portfolio().snoozeQuestion(); });
    page->addWidget(goLive_);
    page->addWidget(makeConnectRow());
    // An empty place holds the position on the page, so refreshImpactHero() can put in or take out
    // the summary later without knowing its index.
    impactHeroPlace_ = makePlace(impactHeroLayout_);
    page->addWidget(impactHeroPlace_);
    releaseAgentWidget_ = makePlace(releaseAgentPlace_);
    releaseAgentPlace_->addWidget(new ReleaseAgentControl(model_, app_, releaseAgentWidget_));
    page->addWidget(releaseAgentWidget_);
    timeline_ = new CycleTimeline(overviewStageNames(), this);
    page->addWidget(timeline_);
    emptyStatePlace_ = makePlace(emptyStateLayout_);
    page->addWidget(emptyStatePlace_);
    // The layout pointer is not kept, because refreshTiles() reaches it through tiles_->layout().
    QVBoxLayout* tilesLayout = nullptr;
    tiles_ = makePlace(tilesLayout);
    page->addWidget(tiles_);
    adviceCard_ = new Card(this);
    page->addWidget(adviceCard_);

    ranksRow_ = new QWidget(this);
    auto* ranks = new QHBoxLayout(ranksRow_);
    ranks->setContentsMargins(0, 0, 0, 0);
    ranks->setSpacing(16);
    ranksCard_ = new KeywordRanksCard(ranksRow_);
    movesCard_ = new KeywordMovesCard(ranksRow_);
    ranks->addWidget(ranksCard_, 1, Qt::AlignTop);
    ranks->addWidget(movesCard_, 0, Qt::AlignTop);
    page->addWidget(ranksRow_);
    QVBoxLayout* lower = nullptr;
    page->addWidget(makePlace(lower));
    // Stays empty for now. makeLowerCards() appends to it, so the order of its calls is the order
    // on the page: visibility, impact, then audit and rivals.
    lowerCards_ = lower;
    lowerCards_->setSpacing(20);
    page->addStretch(1);

    using Field = AppModel::Field;
    // Which fields changed since the last refresh, so a check starting redraws the header alone.
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field field) { changed_.insert(field); });
    // These are the fields that call for a refresh. Several changes before it runs add up in
    // changed_, so one pass can deal with them together.
    auto* refresh = new ModelRefresh(
        model_,
        {Field::statuses, Field::trend, Field::checking, Field::cycles, Field::visibility, Field::impact,
         Field::priceImpacts, Field::vendorNumber, Field::impactHistory, Field::impactLoading,
         Field::salesStatus, Field::impactDaily, Field::releaseListings, Field::derivedValues, Field::rivals,
         Field::rivalError, Field::rivalShots},
        [this] { this->refresh(); }, this);
    // Fills the page before it is first shown. firstRefresh_ is still true here, so each section
    // counts as changed although changed_ is empty.
    refresh->now();
    // A screen that is not on screen has no first frame to wait for.
    QTimer::singleShot(0, this, [this] {
        // A visible screen is left to paintEvent(). Here lowerCardsAfterFrame_ stays false, which
        // lets makeLowerCards() go on although the screen is not visible.
        if (!isVisible() && !lowerCardsStarted_) {
            lowerCardsStarted_ = true;
            makeLowerCards(0);
        }
    });
}

// The cards below the fold are made after the screen's first frame, on two turns of the event loop:
// made with it, they held the window up for the whole of a step switch.
void OverviewScreen::paintEvent(QPaintEvent* event) {
    FilledArea::paintEvent(event);
    if (lowerCardsStarted_) return;
    // Set before the timer is started, so that another paint event arriving before the cards are
    // made does not start them twice.
    lowerCardsStarted_ = true;
    lowerCardsAfterFrame_ = true;
    // Never add widgets while painting.
    QTimer::singleShot(0, this, [this] { makeLowerCards(0); });
}

// `next` is the part to make: 0 makes the visibility card and queues 1, which makes the rest. The
// timers have the screen as their context, so they do not fire once it is deleted.
void OverviewScreen::makeLowerCards(std::size_t next) {
    // A screen taken down for another step's makes no more.
    if (lowerCardsAfterFrame_ && !isVisible()) return;
    if (next == 0) {
        makeVisibilityCard();
        // Going back to the event loop lets waiting input and painting through before the next,
        // heavier part is built.
        QTimer::singleShot(0, this, [this] { makeLowerCards(1); });
        return;
    }
    makeImpactCard();
    makeAuditAndRivals();
}

// The card follows the model on its own; it only means something for an app in App Store Connect.
void OverviewScreen::makeVisibilityCard() {
    if (!app_.ascID) return;
    auto* visibility = new Card(this);
    // The card is handed the parts of the model it needs and is not kept in a member, as refresh()
    // has nothing to do for it.
    auto* card = new VisibilityCard(model_.impact(), model_.portfolio(), model_.schedule(), app_, visibility);
    // The operations report what they change through the model, which refreshes the card.
    connect(card, &VisibilityCard::reportsRequested, &model_,
            [model = &model_] { model->impact().requestVisibilityReports(); });
    connect(card, &VisibilityCard::retryRequested, &model_,
            [model = &model_] { model->impact().refreshVantorVisibility(true); });
    visibility->content().addWidget(card);
    lowerCards_->addWidget(visibility);
}

void OverviewScreen::makeImpactCard() {
    auto* impactCard = new Card(this);
    impactCard_ = new ImpactCard(model_, impactCard);
    impactCard->content().addWidget(impactCard_);
    // The outer surface is kept apart from its content, because it is the one to hide: hiding just
    // the inner card would leave an empty frame on the page.
    impactCardPlace_ = impactCard;
    lowerCards_->addWidget(impactCardPlace_);
    // refresh() has passed over this card while impactCard_ was null, so everything counts as
    // changed now.
    refreshImpactCard(true);
}

void OverviewScreen::makeAuditAndRivals() {
    auto* audit = new Card(this);
    auditCard_ = new AuditCard(model_.keywords(), audit);
    audit->content().addWidget(auditCard_);
    rivalsCard_ = new RivalsCard(model_, app_, this);
    auditAndRivals_ = new WideSplit(1300, std::nullopt, 16, audit, rivalsCard_, this);
    auditAndRivals_->setObjectName(QStringLiteral("auditAndRivals"));
    lowerCards_->addWidget(auditAndRivals_);
    // Both halves are filled at once for the same reason as the impact card: earlier refreshes
    // skipped them while auditCard_ was null.
    refreshAuditAndRivals(true, true);
}

// Needs a cycle with a last release and an app with an ascID. A hidden card is not filled, which
// is fine because Field::cycles is among the fields passed in by refresh(): when a release turns
// up, the card is shown and filled in the same pass.
void OverviewScreen::refreshImpactCard(bool fieldsChanged) {
    const auto cycle = model_.selectedCycle();
    const bool measured = cycle && cycle->lastRelease && app_.ascID;
    impactCardPlace_->setVisible(measured);
    if (measured && fieldsChanged) impactCard_->refresh();
}

// One keyword with a latest result is enough to show the pair. Before the first check neither card
// is filled, and the two flags let a change in the rivals leave the audit untouched.
void OverviewScreen::refreshAuditAndRivals(bool auditChanged, bool rivalsChanged) {
    const bool checked =
        std::ranges::any_of(model_.keywords().statuses(), [](const KeywordStatus& s) { return s.latest(); });
    auditAndRivals_->setVisible(checked);
    if (checked && auditChanged) auditCard_->refresh();
    if (checked && rivalsChanged) rivalsCard_->refresh();
}

// `layout` is an out parameter for the new layout. It has no margins or spacing of its own, so
// content put in later lines up with the rest of the page.
QWidget* OverviewScreen::makePlace(QVBoxLayout*& layout) {
    auto* place = new QWidget(this);
    layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return place;
}

void OverviewScreen::refresh() {
    using Field = AppModel::Field;
    // Answers whether a section must be redone. For example, the start of a check reports
    // Field::checking, which none of the lists below names, so the button's state is updated while
    // tiles, ranks and cards are left as they are.
    const auto changed = [this](std::initializer_list<Field> fields) {
        return firstRefresh_ || std::ranges::any_of(fields, [this](Field f) { return changed_.contains(f); });
    };
    const auto cycle = model_.selectedCycle();
    const double now = model_.schedule().now();
    // The header's texts follow the cycle, and the pill's "today" the clock; a check starting or
    // ending only enables or disables the button.
    if (changed({Field::cycles}) || now - headerTextsAt_ >= headerTextsLifetime) refreshHeaderTexts(now);
    checkNow_->setEnabled(
        OverviewTexts::canCheckNow(app_, model_.checking().has_value(), !model_.keywords().statuses().empty()));
    if (changed({Field::cycles})) {
        goLive_->setVisible(cycle && cycle->question);
        if (cycle && cycle->question) goLive_->setQuestion(QString::fromStdString(*cycle->question));
        refreshConnectRow();
    }
    // Has to come before the next line, which asks whether the layout is empty and so needs the
    // new summary in place or the old one gone.
    if (firstRefresh_ || changed_.contains(AppModel::Field::cycles)) refreshImpactHero();
    impactHeroPlace_->setVisible(cycle && cycle->lastRelease && app_.ascID && !impactHeroLayout_->isEmpty());
    // The update control is always shown once it is in its place.
    releaseAgentWidget_->setVisible(!releaseAgentPlace_->isEmpty());
    const bool tracked = !model_.keywords().statuses().empty();
    // Made when first needed and then kept, so an app that already has keywords does not pay for
    // it, and one that loses them gets the same widget back.
    if (!tracked && !emptyState_) emptyStateLayout_->addWidget(emptyState_ = makeEmptyState());
    emptyStatePlace_->setVisible(!tracked);
    ranksRow_->setVisible(tracked);
    if (changed({Field::cycles})) timeline_->show(cycle, now);
    if (changed({Field::statuses, Field::trend, Field::cycles, Field::visibility, Field::impact}))
        refreshTiles();
    // The inner flag tells new statuses from a mere change in derived values; refreshAdvice()
    // rebuilds the list for the first even when the advice reads the same.
    if (tracked && changed({Field::statuses, Field::derivedValues}))
        refreshAdvice(changed({Field::statuses}));
    // Comes after refreshAdvice(), which may just have made the first list. With no list yet, the
    // empty card stays hidden.
    adviceCard_->setVisible(tracked && adviceList_);
    // Nothing is missed while no keyword is tracked: the first ones arrive with Field::statuses,
    // which is in this list.
    if (tracked && changed({Field::statuses, Field::trend, Field::cycles, Field::priceImpacts}))
        refreshRanks();
    // Null until the second turn of makeLowerCards(). The visibility is set on each pass, the
    // content just when one of these fields changed.
    if (impactCard_)
        refreshImpactCard(
            changed({Field::vendorNumber, Field::impact, Field::impactHistory, Field::impactLoading,
                     Field::salesStatus, Field::impactDaily, Field::releaseListings, Field::cycles}));
    if (auditCard_)
        refreshAuditAndRivals(
            changed({Field::derivedValues}),
            changed({Field::derivedValues, Field::rivals, Field::rivalError, Field::rivalShots}));
    // Must stay at the end, because the calls above read the set through `changed`.
    changed_.clear();
    firstRefresh_ = false;
}

// The summary follows the cycle's last release; cycles change seldom, so it is made anew then.
void OverviewScreen::refreshImpactHero() {
    // Deleting the widget also removes it from the layout, so the place really is empty if the
    // method returns below. The pointer is cleared for the same case: the next call deletes it
    // again, which does nothing on null.
    delete impactHero_;
    impactHero_ = nullptr;
    const auto cycle = model_.selectedCycle();
    // The tests also guard the dereference of cycle->lastRelease when the summary is made.
    if (!(cycle && cycle->lastRelease && app_.ascID)) return;
    auto* hero = new ImpactHero(model_.impact(), app_, *cycle->lastRelease, impactHeroPlace_);
    impactHero_ = hero;
    connect(hero, &ImpactHero::reviewRequested, this, [this] {
        if (model_.step() != Step::review) model_.setStep(Step::review);
    });
    impactHeroLayout_->addWidget(impactHero_);
}

QWidget* OverviewScreen::makeHeader() {
    auto* trailing = new QWidget(this);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    pill_ = new Pill({}, Tone::none, trailing);
    row->addWidget(pill_, 0, Qt::AlignVCenter);
    checkNow_ = new ActionButton(tr("Check now"), ActionButton::Style::bordered, trailing);
    checkNow_->setSymbol(QStringLiteral("arrow.clockwise"));
    // The check belongs to the model: it runs on when the user leaves the step.
    connect(checkNow_, &QPushButton::clicked, &model_,
            [model = &model_] { model->checkKeywords(std::nullopt, true); });
    row->addWidget(checkNow_, 0, Qt::AlignVCenter);
    // A subtitle label is made now and hidden while there is no cycle summary to show.
    header_ = new ScreenHeader({}, QStringLiteral(" "), trailing, this);
    return header_;
}

void OverviewScreen::refreshHeaderTexts(double now) {
    // Marks the age from which refresh() counts headerTextsLifetime, so each call here, whatever
    // caused it, starts the span anew.
    headerTextsAt_ = now;
    const auto cycle = model_.selectedCycle();
    header_->title().setText(QString::fromStdString(OverviewTexts::title(cycle)));
    header_->subtitle()->setText(cycle ? QString::fromStdString(cycle->summary) : QString());
    header_->subtitle()->setVisible(cycle && !cycle->summary.empty());
    const auto pill = OverviewTexts::checkedPill(cycle, now);
    pill_->setVisible(pill.has_value());
    if (pill) pill_->set(QString::fromStdString(pill->text), pill->tone);
}

QWidget* OverviewScreen::makeConnectRow() {
    connectRow_ = new CardSurface(this);
    auto* row = new QHBoxLayout(connectRow_);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    connectDot_ = new StatusDot(Tone::okay, std::nullopt, connectRow_);
    row->addWidget(connectDot_, 0, Qt::AlignVCenter);
    connectSummary_ =
        new ThemedLabel({}, ColorToken::text, Theme::font(TextStyle::callout, QFont::Medium), connectRow_);
    row->addWidget(connectSummary_, 1);
    auto* open = new ActionButton(tr("Open App Store Connect"), ActionButton::Style::prominent, connectRow_);
    // The address is read when the button is clicked, not when the connection is made, so it opens
    // the one from the latest refresh. The member is set before the row can be used, since
    // refreshConnectRow() hides the row while there is no address.
    connect(open, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(QString::fromStdString(connectURL_))); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    return connectRow_;
}

void OverviewScreen::refreshConnectRow() {
    const auto cycle = model_.selectedCycle();
    // An open question takes precedence: goLive_ is shown for it, and the row stays away so that
    // the page does not ask for two things at once.
    const auto tone = cycle && !cycle->question ? OverviewTexts::connectRowTone(cycle) : std::nullopt;
    const auto url = AllAppsTable::connectURL(app_);
    connectRow_->setVisible(tone && url);
    // From here on `cycle` is known to be set, because a tone is worked out only for a cycle. The
    // early return leaves old values in the hidden row, and they are replaced before it is shown
    // again.
    if (!tone || !url) return;
    connectDot_->setTone(*tone);
    connectSummary_->setText(QString::fromStdString(cycle->summary));
    connectURL_ = *url;
}

QWidget* OverviewScreen::makeEmptyState() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    auto* intro = new QVBoxLayout;
    intro->setSpacing(6);
    intro->addWidget(new ThemedLabel(tr("No keywords tracked yet"), ColorToken::text,
                                     Theme::font(TextStyle::headline), column));
    auto* text = new ThemedLabel(QString::fromStdString(OverviewTexts::emptyStateText(app_)),
                                 ColorToken::secondaryText, column);
    text->setWordWrap(true);
    intro->addWidget(text);
    layout->addLayout(intro);
    layout->addWidget(new AgentPrompt(model_, OverviewTexts::agentPrompt(app_), column));
    howItWorks_ = new HowItWorks(overviewCycleGuide(), column);
    layout->addWidget(howItWorks_);
    return column;
}

// The advice's words belong to the statuses and advice of the moment: the list is made anew when
// the workers have worked out the advice of new statuses, or the advice changed; until then the
// list shown stays, so the card never empties in between.
void OverviewScreen::refreshAdvice(bool statusesChanged) {
    // The flag is remembered across calls. When statuses change, the advice may not be ready and
    // the method returns below; a later call with false, once it is, still finds the flag set and
    // rebuilds the list.
    adviceStale_ = adviceStale_ || statusesChanged;
    const auto& cache = model_.keywords().scoreCache();
    if (!cache || !cache->advice) return;
    // With no new statuses, the list is rebuilt only if the advice differs by value from what is
    // shown. This spares the user a list that is replaced by an identical one.
    if (!adviceStale_ && adviceList_ && adviceShown_ == *cache->advice) return;
    adviceStale_ = false;
    adviceShown_ = *cache->advice;
    delete adviceList_;
    std::vector<const KeywordStatus*> statuses;
    // The loop variable has to be a reference, as its address is stored: a copy would leave each
    // pointer dangling.
    for (const KeywordStatus& status : model_.keywords().statuses())
        statuses.push_back(&status);
    auto* list = new AdviceList(statuses, model_.keywords().advice(), 3, adviceCard_);
    connect(list, &AdviceList::selected, this, &OverviewScreen::chooseAdvice);
    adviceList_ = list;
    adviceCard_->content().addWidget(adviceList_);
}

// Which word was chosen does not matter: the languages step shows every word's detail.
void OverviewScreen::chooseAdvice() {
    if (model_.step() != Step::languages) model_.setStep(Step::languages);
}

void OverviewScreen::refreshTiles() {
    const auto cycle = model_.selectedCycle();
    // The tiles stand in where the impact summary cannot: an app with an ascID and a released
    // cycle gets that summary instead, and an app without keywords gets the empty state.
    const bool shown = !model_.keywords().statuses().empty() && !(cycle && cycle->lastRelease && app_.ascID);
    tiles_->setVisible(shown);
    if (!shown) return;
    // The tiles are a few labels: the group is laid out afresh inside its place, and a figure that
    // changed rolls from the one it replaces.
    const QList<QWidget*> old = tiles_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // `old` was collected before the new group is made. The group is a child of tiles_ too, so a
    // later search would find it as well, and the loop at the end would delete it.
    const auto rollFromOld = [&old](StatGroup& group) {
        for (QWidget* before : old) {
            // Each new tile is offered each old one, without any matching here, so which pairs
            // belong together is left to rollFrom().
            for (StatTile* tile : group.findChildren<StatTile*>())
                for (const StatTile* replaced : before->findChildren<StatTile*>())
                    tile->rollFrom(*replaced);
            // Movement figures are looked up singly, as a group gets one. On the first pass `old`
            // is empty, so nothing rolls.
            auto* movement = group.findChild<MovementStat*>();
            auto* replaced = before->findChild<MovementStat*>();
            if (movement && replaced) movement->rollFrom(*replaced);
        }
    };
    const OverviewLists lists(model_.keywords().statuses());
    const auto& trend = model_.keywords().trend();
    std::vector<double> top10s;
    for (const auto& point : trend)
        top10s.push_back(static_cast<double>(point.top10));
    auto* group = new StatGroup(tiles_);
    group->add(new StatTile(
        OverviewTexts::top10Stat(lists.inTop10.size(), OverviewLists::top10Delta(trend), top10s), group));
    // The third argument is true with fewer than two checks: at one point in the trend there is no
    // earlier check for risers and fallers to be counted against.
    group->add(new MovementStat(static_cast<int64_t>(lists.risers.size()),
                                static_cast<int64_t>(lists.fallers.size()), trend.size() < 2, group));
    group->add(
        new StatTile(OverviewTexts::trackedStat(model_.keywords().statuses().size(), app_.countries.size()), group));
    // This tile and the next are optional, so the number of tiles can differ from one refresh to
    // the next and cannot be used to pair old with new.
    if (const auto stat = OverviewTexts::visibilityStat(model_.impact().visibility()))
        group->add(new StatTile(*stat, group));
    if (const auto stat = OverviewTexts::downloadsStat(model_.impact().impact()))
        group->add(new StatTile(*stat, group));
    // The old group must still exist here, since its tiles give the starting figures. It is
    // deleted next, before the new group enters the layout, so the two are never laid out
    // together.
    rollFromOld(*group);
    for (QWidget* before : old)
        delete before;
    tiles_->layout()->addWidget(group);
}

void OverviewScreen::refreshRanks() {
    const auto cycle = model_.selectedCycle();
    const double now = model_.schedule().now();
    // The ranks card needs just the day and details of each price change, so the event is taken
    // out of each measured impact.
    std::vector<PriceChangeEvent> priceChanges;
    for (const auto& impact : model_.impact().priceImpacts())
        priceChanges.push_back(impact.event);
    // Without a cycle this is an empty release, which KeywordRanksCard::show() accepts.
    const auto release = cycle ? cycle->lastRelease : std::nullopt;
    ranksCard_->show(model_.keywords().statuses(), model_.keywords().trend(), release, priceChanges, now);
    // The lists are a temporary that lives until the call returns, so show() must build its rows
    // within the call and not hold on to them. The trend's size tells the card whether a second
    // check has been made.
    movesCard_->show(OverviewLists(model_.keywords().statuses()), model_.keywords().trend().size(), cycle, now);
}

} // namespace lumo
