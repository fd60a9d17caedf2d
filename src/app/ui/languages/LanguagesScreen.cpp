#include "app/ui/languages/LanguagesScreen.h"

#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PlaceNames.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/Step.h"
#include "app/model/languages/LanguagesTexts.h"
#include "app/model/languages/ReachTexts.h"
#include "app/ui/agent/AgentPrompt.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/AdaptiveGrid.h"
#include "app/ui/components/CardsInTurns.h"
#include "app/ui/components/FlowLayout.h"
#include "app/ui/components/InfoTip.h"
#include "app/ui/components/ExpandBox.h"
#include "app/ui/components/Motion.h"
#include "app/ui/components/Theme.h"
#include "app/ui/components/ThemedLabel.h"
#include "app/ui/languages/AppleIdeasCard.h"
#include "app/ui/languages/BoardSummary.h"
#include "app/ui/languages/CountryPicker.h"
#include "app/ui/languages/CountryPresets.h"
#include "app/ui/languages/KeywordBoardView.h"
#include "app/ui/languages/KeywordDetail.h"
#include "app/ui/languages/LanguageDraftCard.h"
#include "app/ui/languages/LanguageDraftCards.h"
#include "app/ui/languages/Legend.h"
#include "app/ui/languages/PurchaseSection.h"
#include "app/ui/languages/ReachCard.h"
#include "store/Catalog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <functional>
#include <initializer_list>

namespace lumo {

namespace {

std::optional<std::vector<ListingText>> listingLanguages(const AppModel& model) {
    if (!model.listing()) return std::nullopt;
    return model.listing()->languages;
}

// The five swatches, then the caption and its info tip: one line beside a wide board; on a narrow one
// the caption and tip go to a second line whole, rather than squeezing the caption into a column.
QWidget* legendRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("boardLegend"));
    auto* flow = new FlowLayout(14, row);
    flow->setContentsMargins(0, 0, 0, 0);
    auto* swatches = new QWidget(row);
    auto* swatchRow = new QHBoxLayout(swatches);
    swatchRow->setContentsMargins(0, 0, 0, 0);
    swatchRow->setSpacing(14);
    const struct {
        Tone tone;
        const char* text;
        bool soft;
    } bands[] = {{Tone::good, "Top 10", false},
                 {Tone::okay, "11–50", false},
                 {Tone::bad, "51+", false},
                 {Tone::bad, "Not found", true},
                 {Tone::none, "Not tracked yet", false}};
    for (const auto& band : bands)
        swatchRow->addWidget(new Legend(band.tone, QString::fromUtf8(band.text), band.soft, swatches));
    flow->addWidget(swatches);
    auto* explained = new QWidget(row);
    auto* captionRow = new QHBoxLayout(explained);
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(14);
    captionRow->addWidget(new ThemedLabel(
        QObject::tr("▲▼ places moved since the last check · 0 same rank · one place reads grey"),
        ColorToken::secondaryText, Theme::font(TextStyle::caption), explained));
    captionRow->addWidget(new InfoTip(QString::fromStdString(LanguagesTexts::legendHelp()), explained));
    flow->addWidget(explained);
    return row;
}

} // namespace

LanguagesScreen::LanguagesScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    presets_ = new CountryPresets(this);
    connect(presets_, &CountryPresets::countriesChosen, this,
            [this](const std::vector<std::string>& countries) { model_.saveCountries(countries); });
    connect(presets_, &CountryPresets::chooseRequested, this, &LanguagesScreen::openPicker);
    auto* header = new ScreenHeader(
        tr("Every language"),
        QString::fromStdString(LanguagesTexts::subtitle(PlaceNames::languageName(app_.primaryLocale))),
        presets_, this);
    layout->addWidget(header);

    auto* boardRow = new QHBoxLayout;
    boardRow->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(10);
    board_ = new KeywordBoardView(model_.keywords(), model_.portfolio(), app_, this);
    left->addWidget(board_);
    left->addWidget(legendRow(this));
    left->addStretch(1);
    boardRow->addLayout(left, 1);
    side_ = new Card(this);
    side_->setFixedWidth(LanguagesTexts::sideColumnWidth(1200));
    auto* column = new QWidget;
    sideColumn_ = new QVBoxLayout(column);
    sideColumn_->setContentsMargins(0, 0, 0, 0);
    summary_ = new BoardSummary(model_.keywords(), column);
    sideColumn_->addWidget(summary_);
    // The card's height moves with the spring as its child changes, so a short board's page doesn't jump.
    sideBox_ = new ExpandBox(column, side_);
    sideBox_->setCurve(Motion::springy());
    sideBox_->setOpen(true, false);
    side_->content().addWidget(sideBox_);
    connect(summary_, &BoardSummary::selected, this,
            [this](const KeywordStatus& status) { showDetail(status); });
    connect(board_, &KeywordBoardView::selectionChanged, this,
            [this](const std::optional<KeywordStatus>& status) {
                if (status)
                    presentDetail(*status);
                else
                    dismissDetail();
            });
    boardRow->addWidget(side_, 0, Qt::AlignTop);
    layout->addLayout(boardRow);

    draftsArea_ = new QVBoxLayout;
    layout->addLayout(draftsArea_);
    reach_ = new ReachCard(this);
    reach_->setObjectName(QStringLiteral("reachCard"));
    layout->addWidget(reach_);
    ideasArea_ = new QVBoxLayout;
    layout->addLayout(ideasArea_);
    purchases_ = new PurchaseSection(model_, this);
    purchases_->setObjectName(QStringLiteral("purchaseSection"));
    connect(purchases_, &PurchaseSection::leftWithTheFocus, header, [header](const QString& whatHappened) {
        header->land(QString::fromUtf8(Steps::title(Step::languages)), whatHappened);
    });
    layout->addWidget(purchases_);
    layout->addStretch(1);

    // Each part refreshes on the fields it shows, so an agent's review does not redo the board.
    using Field = AppModel::Field;
    const auto part = [this](std::initializer_list<Field> fields, std::function<void()> refresh) {
        (new ModelRefresh(model_, fields, std::move(refresh), this))->now();
    };
    part({Field::derivedValues, Field::statuses, Field::apps}, [this] {
        app_ = LanguagesTexts::current(model_.portfolio().apps(), app_);
        presets_->showCountries(app_);
        board_->refresh();
        summary_->refresh(app_);
    });
    // A screen that is not on screen has no first frame to wait for.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) showLowerParts();
    });
}

// What lies below the board (drafts, reach, ideas, purchases) is filled in after the screen's first
// frame: filled in with it, it held the window up for the whole of a step switch.
void LanguagesScreen::paintEvent(QPaintEvent* event) {
    FilledArea::paintEvent(event);
    if (lowerPartsShown_) return;
    // Never add widgets while painting.
    QTimer::singleShot(0, this, [this] { showLowerParts(); });
}

void LanguagesScreen::showLowerParts() {
    if (lowerPartsShown_) return;
    lowerPartsShown_ = true;
    using Field = AppModel::Field;
    const auto part = [this](std::initializer_list<Field> fields, std::function<void()> refresh) {
        (new ModelRefresh(model_, fields, std::move(refresh), this))->now();
    };
    part({Field::proposals, Field::reviews, Field::listing, Field::apps}, [this] { refreshDrafts(); });
    part({Field::proposals, Field::listing, Field::listingLoading, Field::apps}, [this] { refreshReach(); });
    part({Field::ads, Field::appleIdeas, Field::appleIdeasFor, Field::appleIdeasError,
          Field::appleIdeasLoading, Field::statuses, Field::apps},
         [this] { refreshIdeas(); });
    part({Field::context, Field::purchaseDrafts, Field::reviews, Field::listing, Field::proposals,
          Field::apps},
         [this] { refreshPurchases(); });
}

CountryPicker* LanguagesScreen::picker() const {
    return picker_;
}

KeywordDetail* LanguagesScreen::detail() const {
    return detail_;
}

void LanguagesScreen::refreshDrafts() {
    const std::vector<Proposal> drafts = LanguagesTexts::languageDrafts(model_.keywords().proposals(), app_);
    const std::string request =
        drafts.empty() ? LanguagesTexts::agentRequest(app_, model_.homeCountry()) : "";
    // The cards show reviews and the stale warning too; they are made again only when what they
    // show changed. The agent request shows only its text, so it stays (with its "Copied") until
    // that changes.
    DraftsShown shown = drafts.empty() ? DraftsShown{{}, {}, {}, {}, request}
                                       : DraftsShown{drafts, model_.keywords().reviews(), listingLanguages(model_),
                                                     model_.keywords().proposals(), request};
    if (drafts_ != nullptr && shown == shownDrafts_) return;
    // The focused card goes with the others; the focus stays among the drafts rather than falling
    // to the top of the window.
    const bool focusedInside = drafts_ != nullptr && drafts_->isAncestorOf(QApplication::focusWidget());
    const QString gone = focusedInside ? rejectedDraft(QApplication::focusWidget(), drafts) : QString();
    delete drafts_;
    shownDrafts_ = std::move(shown);
    if (drafts.empty()) {
        drafts_ = new AgentPrompt(model_, request, this);
        draftsArea_->addWidget(drafts_);
        if (!focusedInside) return;
        drafts_->show();
        focusFirstStop(*drafts_);
        return;
    }
    drafts_ = new QWidget(this);
    auto* column = new QVBoxLayout(drafts_);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(10);
    auto* heading =
        new ThemedLabel(tr("Language drafts"), ColorToken::text, Theme::font(TextStyle::headline), drafts_);
    column->addWidget(heading);
    auto* cards = new QWidget(drafts_);
    auto* grid = new AdaptiveGrid(520, std::nullopt, 16, 16, cards);
    CardsInTurns::make(*cards, drafts.size(), [this, cards, grid, drafts](std::size_t index) {
        grid->addWidget(LanguageDraftCards::make(model_, app_, drafts[index], cards));
    });
    column->addWidget(cards);
    drafts_->setObjectName(QStringLiteral("languageDrafts"));
    draftsArea_->addWidget(drafts_);
    if (!focusedInside) return;
    drafts_->show();
    // The heading takes the focus and says what became of the draft; Tab goes on to the cards.
    heading->setAccessibleDescription(gone);
    heading->setFocusPolicy(Qt::ClickFocus);
    heading->setFocus(Qt::OtherFocusReason);
}

QString LanguagesScreen::rejectedDraft(const QWidget* focused, const std::vector<Proposal>& now) {
    // The focused card's one action is its Reject: a card whose draft is no longer shown was rejected.
    const LanguageDraftCard* card = nullptr;
    for (const QWidget* widget = focused; widget && !card; widget = widget->parentWidget())
        card = qobject_cast<const LanguageDraftCard*>(widget);
    if (!card || std::any_of(now.begin(), now.end(),
                             [card](const Proposal& kept) { return kept.id == card->proposal().id; }))
        return {};
    return tr("%1 draft rejected")
        .arg(QString::fromStdString(PlaceNames::languageName(card->proposal().locale)));
}

void LanguagesScreen::focusFirstStop(QWidget& container) {
    for (QWidget* next = container.nextInFocusChain(); next != &container; next = next->nextInFocusChain()) {
        if (!container.isAncestorOf(next)) break;
        if (next->focusPolicy() & Qt::TabFocus) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void LanguagesScreen::refreshReach() {
    // Worked out again only when the languages it counts change, not on every keyword change.
    std::set<std::string> key = ReachTexts::liveLocales(model_.listing());
    for (const Proposal& proposal : model_.keywords().proposals())
        key.insert("+" + proposal.locale);
    key.insert("=" + app_.primaryLocale);
    if (!model_.listing()) key.insert(model_.listingLoading() ? "?reading" : "?unread");
    if (reachKey_ && *reachKey_ == key) return;
    reachKey_ = std::move(key);
    reach_->showReach(ReachTexts::make(model_.listing(), model_.listingLoading(), model_.keywords().proposals(),
                                       app_.primaryLocale, Catalog::storefronts()));
}

void LanguagesScreen::refreshIdeas() {
    if (!model_.connections().ads()) {
        delete ideas_;
        return;
    }
    if (!ideas_) {
        ideas_ = new AppleIdeasCard(model_, app_, this);
        ideasArea_->addWidget(ideas_);
        return;
    }
    ideas_->refresh(app_);
}

void LanguagesScreen::refreshPurchases() {
    PurchasesShown shown{model_.pricing().context(), model_.pricing().purchaseDrafts(), model_.keywords().reviews(),
                         listingLanguages(model_), model_.keywords().proposals()};
    if (purchasesShown_ && *purchasesShown_ == shown) return;
    purchasesShown_ = std::move(shown);
    purchases_->refresh(app_);
}

void LanguagesScreen::showDetail(const KeywordStatus& status) {
    board_->select(status);
}

void LanguagesScreen::closeDetail() {
    board_->select(std::nullopt);
}

QWidget& LanguagesScreen::sideCard() {
    return *side_;
}

bool LanguagesScreen::openState(std::string_view state) {
    if (state == "picker") {
        openPicker();
        return picker_ != nullptr;
    }
    if (state != "detail" && state != "topApps") return false;
    const std::optional<KeywordStatus> first = board_->firstCheckedSquare();
    if (!first) return false;
    showDetail(*first);
    if (state == "topApps" && detail_) detail_->openTopApps();
    return detail_ != nullptr;
}

void LanguagesScreen::presentDetail(const KeywordStatus& status) {
    const bool fromKeyboard =
        board_->hasFocus() || (detail_ && detail_->isAncestorOf(QApplication::focusWidget()));
    // A fresh detail for every keyword, so nothing of the last one's history lingers.
    if (detail_)
        retireDetail();
    else
        leaveSide(*summary_);
    detail_ = new KeywordDetail(model_, status, &sideBox_->content());
    connect(detail_, &KeywordDetail::back, this, &LanguagesScreen::closeDetail);
    sideColumn_->addWidget(detail_);
    Motion::reveal(*detail_, Motion::springy());
    sideBox_->animateToContent();
    // Opened from the board's keys, the focus moves in, where a screen reader hears the keyword.
    if (!fromKeyboard) return;
    detail_->show();
    detail_->backLink().setFocus(Qt::OtherFocusReason);
}

void LanguagesScreen::dismissDetail() {
    if (!detail_) return;
    // Closed from inside, the focus goes straight back to the square that opened it, before the
    // detail goes and would hand it to the window's first Tab stop.
    if (detail_->isAncestorOf(QApplication::focusWidget())) board_->setFocus(Qt::OtherFocusReason);
    retireDetail();
    summary_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (sideColumn_->indexOf(summary_) < 0) sideColumn_->insertWidget(0, summary_);
    summary_->show();
    Motion::reveal(*summary_, Motion::springy());
    sideBox_->animateToContent();
}

// The side column shows one child at a time: the one leaving gives its place to the one coming in
// and fades out where it stood, above it, taking no clicks. It lies over the column in the box, so
// the box's moving edge cuts it rather than the next child's height.
QVariantAnimation* LanguagesScreen::leaveSide(QWidget& child) {
    sideColumn_->removeWidget(&child);
    const QPoint stood = child.mapTo(sideBox_, QPoint(0, 0));
    child.setParent(sideBox_);
    child.move(stood);
    child.show();
    child.setAttribute(Qt::WA_TransparentForMouseEvents);
    child.raise();
    return Motion::fadeOut(child);
}

void LanguagesScreen::retireDetail() {
    KeywordDetail* leaving = detail_;
    detail_ = nullptr;
    disconnect(leaving, &KeywordDetail::back, this, &LanguagesScreen::closeDetail);
    if (QVariantAnimation* fade = leaveSide(*leaving))
        connect(fade, &QAbstractAnimation::finished, leaving, &QObject::deleteLater);
    else
        leaving->deleteLater();
}

void LanguagesScreen::openPicker() {
    if (picker_) return;
    picker_ = new CountryPicker(model_, app_, *this);
    picker_->present();
}

void LanguagesScreen::resizeEvent(QResizeEvent* event) {
    FilledArea::resizeEvent(event);
    side_->setFixedWidth(LanguagesTexts::sideColumnWidth(event->size().width()));
}

} // namespace lumo
