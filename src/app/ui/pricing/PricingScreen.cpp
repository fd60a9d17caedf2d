/*
 * Runs the prices-by-country screen of one app: choosing a product, reading suggestions, choosing
 * countries and saving the plan. The constructor builds the widgets, and from then on refresh
 * decides from the model which of them show. It updates the product picker, loads the stored plan
 * when the product changes, and passes on to refreshProduct, which ends in refreshChoice once
 * there are suggestions. The choice in progress lives in chosen_; code that changes it calls
 * refreshChoice afterwards to bring the table and buttons in line. It reaches the model's plan
 * only through save.
 */
#include "app/ui/pricing/PricingScreen.h"

#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/ModelRefresh.h"
#include "app/model/PricingModel.h"
#include "app/model/pricing/PriceChoice.h"
#include "app/model/pricing/PricingTexts.h"
#include "app/ui/components/Accessibility.h"
#include "app/ui/components/ActionButton.h"
#include "app/ui/components/CheckDot.h"
#include "app/ui/components/SegmentedPicker.h"
#include "app/ui/components/Spinner.h"
#include "app/ui/pricing/LoadingSkeleton.h"
#include "app/ui/pricing/PriceChangesSection.h"
#include "app/ui/pricing/PriceOverview.h"
#include "app/ui/pricing/PriceTable.h"
#include "asc/ASCContext.h"
#include "pricing/SavedPricePlan.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace lumo {

namespace {

// Without a context this gives a shared empty list, so callers can loop or ask for the size
// without a check. Otherwise the reference points into the model's context, so fetch it again
// after anything that may replace that.
const std::vector<ASCPurchase>& pricedPurchases(const AppModel& model) {
    static const std::vector<ASCPurchase> none;
    return model.pricing().context() ? model.pricing().context()->purchases : none;
}

ThemedLabel* pricingLine(const QString& text, ColorToken color, TextStyle style, QWidget* parent) {
    auto* label = new ThemedLabel(text, color, Theme::font(style), parent);
    label->setWordWrap(true);
    return label;
}

ThemedLabel* pricingHeadline(const QString& text, QWidget* parent) {
    return new ThemedLabel(text, ColorToken::text, Theme::font(TextStyle::headline, QFont::DemiBold), parent);
}

// Stands in for the table when the current filter has no rows to show; refreshChoice switches
// between the two.
QWidget* fittingCard(QWidget* parent) {
    auto* card = new Card(parent);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new CheckDot(card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new ThemedLabel(QObject::tr("Every price already fits"), ColorToken::text,
                                     Theme::font(TextStyle::body, QFont::DemiBold), card));
    texts->addWidget(
        pricingLine(QObject::tr("Nothing to change for this product. All countries shows each price "
                                "and its level."),
                    ColorToken::secondaryText, TextStyle::caption, card));
    row->addLayout(texts, 1);
    card->content().addLayout(row);
    return card;
}

} // namespace

// The order of the addWidget calls is the order on screen. The cards for the different states are
// all created here and later only shown or hidden.
PricingScreen::PricingScreen(AppModel& model, const TrackedApp& app, QWidget* parent)
    : FilledArea(ColorToken::background, parent), model_(model), app_(app) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // Made before the header, which takes it as its control. It stays empty until refreshPicker
    // fills it.
    pickerHolder_ = new QWidget(this);
    auto* pickerRow = new QHBoxLayout(pickerHolder_);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    header_ =
        new ScreenHeader(tr("Prices by country"),
                         tr("Fair prices for each country: Apple's own conversion, scaled by how expensive "
                            "everyday things are there (World Bank price levels). Nothing changes until you "
                            "approve and upload."),
                         pickerHolder_, this);
    column->addWidget(header_);
    stateCard_ = new Card(this);
    stateText_ = pricingLine({}, ColorToken::secondaryText, TextStyle::body, stateCard_);
    stateCard_->content().addWidget(stateText_);
    column->addWidget(stateCard_);
    nothingCard_ = new Card(this);
    nothingCard_->content().setSpacing(6);
    nothingCard_->content().addWidget(pricingHeadline(tr("Nothing to price yet"), nothingCard_));
    nothingText_ = pricingLine({}, ColorToken::secondaryText, TextStyle::body, nothingCard_);
    nothingCard_->content().addWidget(nothingText_);
    column->addWidget(nothingCard_);
    reading_ = new LoadingSkeleton(tr("Reading App Store Connect…"), this);
    column->addWidget(reading_);
    buildProductArea(*column);
    // The section about price changes already sent is the overview's own widget.
    priceChanges_ = new PriceChangesSection(this);
    column->addWidget(priceChanges_);
    column->addStretch(1);
    using F = AppModel::Field;
    (new ModelRefresh(
         model_,
         {F::asc, F::appleProblem, F::context, F::contextError, F::listingError, F::priceSuggestions,
          F::pricePlans, F::savedPrices, F::pricingStatus, F::priceImpacts, F::vendorNumber},
         [this] { refresh(); }, this))
        ->now();
}

// Holds two alternatives, the suggest card with its skeleton and the finished suggestions;
// refreshProduct shows exactly one of them.
void PricingScreen::buildProductArea(QVBoxLayout& column) {
    productArea_ = new QWidget(this);
    auto* area = new QVBoxLayout(productArea_);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(16);
    // Set before buildSuggestCard is called, since that uses it as the card's parent. In the same
    // way productArea_ must exist before buildSuggestions runs.
    suggestArea_ = new QWidget(productArea_);
    auto* suggest = new QVBoxLayout(suggestArea_);
    suggest->setContentsMargins(0, 0, 0, 0);
    suggest->setSpacing(16);
    suggest->addWidget(buildSuggestCard());
    suggestSkeleton_ = new LoadingSkeleton(std::nullopt, suggestArea_);
    suggest->addWidget(suggestSkeleton_);
    area->addWidget(suggestArea_);
    suggestions_ = buildSuggestions();
    area->addWidget(suggestions_);
    column.addWidget(productArea_);
}

QWidget* PricingScreen::buildSuggestCard() {
    auto* card = new Card(suggestArea_);
    card->content().setSpacing(8);
    suggestTitle_ = pricingHeadline({}, card);
    card->content().addWidget(suggestTitle_);
    card->content().addWidget(
        pricingLine(tr("Lumo reads the current price in every country from App Store Connect "
                       "(read only) and the World Bank's price levels, then suggests a real "
                       "App Store price point per country."),
                    ColorToken::secondaryText, TextStyle::callout, card));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    suggest_ = new ActionButton(tr("Suggest prices"), ActionButton::Style::prominent, card);
    connect(suggest_, &QPushButton::clicked, this, [this] {
        // A status means the model's pricing work is under way, so a click then starts nothing.
        // refreshProduct disables the button in that time too.
        if (const auto product = selectedProduct(); product && !model_.pricing().pricingStatus())
            model_.pricing().loadPriceSuggestions(*product);
    });
    row->addWidget(suggest_);
    suggestStatus_ = new QWidget(card);
    auto* status = new QHBoxLayout(suggestStatus_);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    status->addWidget(new Spinner(16, suggestStatus_));
    suggestStatusText_ =
        new ThemedLabel({}, ColorToken::secondaryText, Theme::font(TextStyle::callout), suggestStatus_);
    status->addWidget(suggestStatusText_, 1);
    row->addWidget(suggestStatus_, 1);
    row->addStretch(1);
    card->content().addLayout(row);
    return card;
}

QWidget* PricingScreen::buildSuggestions() {
    auto* holder = new QWidget(productArea_);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    overview_ = new PriceOverview(holder);
    layout->addWidget(overview_);

    auto* summary = new Card(holder);
    summary->content().setSpacing(10);
    auto* top = new QHBoxLayout;
    summaryTitle_ = pricingHeadline({}, summary);
    top->addWidget(summaryTitle_, 1);
    filter_ = new SegmentedPicker({tr("Changes"), tr("All countries")}, 0, summary);
    filter_->setFixedWidth(200);
    filter_->setAccessibleName(tr("Show"));
    // Segment 0 is "Changes" and segment 1 "All countries"; setChangesOnly relies on the same
    // order when it marks a segment.
    connect(filter_, &SegmentedPicker::picked, this, [this](int index) { setChangesOnly(index == 0); });
    top->addWidget(filter_);
    summary->content().addLayout(top);
    summaryText_ = pricingLine({}, ColorToken::secondaryText, TextStyle::callout, summary);
    summary->content().addWidget(summaryText_);
    subscriptionNote_ =
        pricingLine(tr("Subscription: a lower price reaches existing subscribers at their next "
                       "renewal. Ship sends one request per country."),
                    ColorToken::secondaryText, TextStyle::callout, summary);
    summary->content().addWidget(subscriptionNote_);
    auto* actions = new QHBoxLayout;
    chooseAll_ = new ActionButton(tr("Choose all changes"), ActionButton::Style::bordered, summary);
    connect(chooseAll_, &QPushButton::clicked, this, [this] {
        // Replaces the choice instead of adding to it, and takes the changes from all of the
        // product's rows whatever the filter shows. Without suggestions the choice stays as it is.
        if (const auto* shown = rows()) chosen_ = PriceChoice::allChanges(*shown);
        refreshChoice();
    });
    actions->addWidget(chooseAll_);
    clear_ = new ActionButton(tr("Clear"), ActionButton::Style::bordered, summary);
    connect(clear_, &QPushButton::clicked, this, [this] {
        // Empties only the choice on screen; the plan held by the model stays until save is
        // called.
        chosen_.clear();
        refreshChoice();
    });
    actions->addWidget(clear_);
    actions->addStretch(1);
    save_ = new ActionButton({}, ActionButton::Style::prominent, summary);
    connect(save_, &QPushButton::clicked, this, &PricingScreen::save);
    actions->addWidget(save_);
    summary->content().addLayout(actions);
    layout->addWidget(summary);

    table_ = new PriceTable(holder);
    connect(table_, &PriceTable::toggled, this, &PricingScreen::toggle);
    layout->addWidget(table_);
    fitting_ = fittingCard(holder);
    layout->addWidget(fitting_);
    layout->addWidget(
        pricingLine(tr("Price level: what everyday things cost there compared with the United States "
                       "(World Bank, PPP for private consumption ÷ exchange rate). Suggested prices "
                       "are real App Store price points."),
                    ColorToken::secondaryText, TextStyle::caption, holder));
    return holder;
}

// Worked out anew on each call from the picked id and the current purchases, so it follows a
// changed listing. It can be empty, and callers check for that.
std::optional<std::string> PricingScreen::selectedProduct() const {
    return PricingTexts::selectedProduct(purchaseID_, pricedPurchases(model_));
}

void PricingScreen::pick(const std::string& purchaseID) {
    purchaseID_ = purchaseID;
    // Nothing is loaded here directly: refresh sees that the product no longer matches loadKey_
    // and starts the load.
    refresh();
}

// Marks the segment as well, so the picker agrees with the table when the call doesn't come from
// the picker itself. changesOnly_ has to be set before refreshChoice, which uses it to choose
// between the table and the card that says every price fits.
void PricingScreen::setChangesOnly(bool changesOnly) {
    changesOnly_ = changesOnly;
    filter_->segment(changesOnly ? 0 : 1).setChecked(true);
    table_->setChangesOnly(changesOnly);
    refreshChoice();
}

QPushButton& PricingScreen::saveButton() {
    return *save_;
}

QPushButton& PricingScreen::chooseAllButton() {
    return *chooseAll_;
}

QPushButton& PricingScreen::clearButton() {
    return *clear_;
}

// Null and an empty list mean different things: null says no suggestions have been read for the
// product, and the suggest card shows; an empty list counts as read and shows the suggestions
// area. The pointer leads into the model's map, so get it anew instead of keeping it.
const std::vector<PriceSuggestion>* PricingScreen::rows() const {
    const auto product = selectedProduct();
    if (!product) return nullptr;
    const auto found = model_.pricing().priceSuggestions().find(*product);
    return found == model_.pricing().priceSuggestions().end() ? nullptr : &found->second;
}

void PricingScreen::refresh() {
    const auto& purchases = pricedPurchases(model_);
    using State = PricingTexts::State;
    // The values are matched by position: client present, app linked, context present, context
    // error, listing error, purchases present. Swapping two of them would still compile and pick
    // the wrong state.
    const State state = PricingTexts::state({model_.connections().asc() != nullptr, app_.ascID.has_value(),
                                             model_.pricing().context().has_value(), model_.pricing().contextError().has_value(),
                                             model_.listingError().has_value(), !purchases.empty()});
    // Four states share this one card, and each sets its own text below. The other states hide the
    // card, so an old text left in it doesn't matter.
    stateCard_->setVisible(state == State::noClient || state == State::notLinked ||
                           state == State::contextFailed || state == State::listingFailed);
    if (state == State::noClient)
        stateText_->setText(QString::fromStdString(PricingTexts::noClientText(model_.connections().appleProblem())));
    if (state == State::notLinked)
        stateText_->setText(QString::fromStdString(PricingTexts::notLinkedText(app_.name)));
    // Reading the error without a check relies on PricingTexts::state giving contextFailed only
    // when the error flag passed to it was true. The same goes for the listing error on the next
    // line.
    if (state == State::contextFailed) stateText_->setText(QString::fromStdString(*model_.pricing().contextError()));
    if (state == State::listingFailed) stateText_->setText(QString::fromStdString(*model_.listingError()));
    reading_->setVisible(state == State::reading);
    nothingCard_->setVisible(state == State::nothingToPrice);
    if (state == State::nothingToPrice)
        nothingText_->setText(QString::fromStdString(PricingTexts::nothingToPriceText(app_.name)));
    productArea_->setVisible(state == State::product);
    // A picked product that App Store Connect no longer lists falls back to the first.
    if (purchaseID_ && PricingTexts::selectedProduct(purchaseID_, purchases) != purchaseID_)
        purchaseID_.reset();
    refreshPicker();
    const auto product = selectedProduct();
    const std::string key = app_.id + "|" + product.value_or("");
    // refresh runs on many model changes, but startLoad empties the choice, so it may run only
    // when the app or product is a new one. Without this test, an unrelated update would wipe the
    // countries just ticked. The key is stored first because startLoad reads it to recognise its
    // own result later.
    if (state == State::product && loadKey_ != key) {
        loadKey_ = key;
        startLoad(*product);
    }
    if (state == State::product && product) refreshProduct(*product);
    // An empty stored number is no vendor number, as the account tab and the sales reports read it.
    const auto& vendor = model_.connections().vendorNumber();
    // Called in every state, so the changes already sent can show even when there is no product to
    // price.
    priceChanges_->show(model_.impact().priceImpacts(), vendor && !vendor->empty());
}

// Rebuilds the picker only when a product's id or label has changed, since new widgets would lose
// the keyboard focus and close an open list. It also matters because a pick reaches this method
// from inside the signal of one of these widgets, and an unchanged list leaves the sender alive.
void PricingScreen::refreshPicker() {
    const auto& purchases = pricedPurchases(model_);
    std::vector<std::string> ids;
    for (const auto& purchase : purchases)
        ids.push_back(purchase.id + "\n" + PricingTexts::pickerItem(purchase));
    if (ids != pickerIDs_) {
        pickerIDs_ = ids;
        // Direct children only: deleting a widget also deletes what it contains, so a list with
        // the inner widgets in it would have them deleted twice. The layout is no widget and stays
        // for the new picker.
        for (auto* old : pickerHolder_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete old;
        const int selected = [&] {
            const auto product = selectedProduct();
            for (size_t i = 0; i < purchases.size(); ++i)
                if (product == purchases[i].id) return static_cast<int>(i);
            return 0;
        }();
        // Five or more products get a drop-down list, two to four get segments, and with one or
        // none there is nothing to choose, so the holder stays empty and is hidden below.
        if (purchases.size() > 4) {
            auto* label = new ThemedLabel(tr("Product"), ColorToken::text, pickerHolder_);
            auto* combo = new QComboBox(pickerHolder_);
            combo->setFixedWidth(220);
            for (const auto& purchase : purchases)
                combo->addItem(QString::fromStdString(PricingTexts::pickerItem(purchase)),
                               QString::fromStdString(purchase.id));
            combo->setCurrentIndex(selected);
            // The activated signal fires only when the user chooses an entry, so setting the
            // current index in code doesn't count as a pick.
            connect(combo, &QComboBox::activated, this,
                    [this, combo](int index) { pick(combo->itemData(index).toString().toStdString()); });
            label->setBuddy(combo);
            Accessibility::namePicker(*combo, label->text());
            pickerHolder_->layout()->addWidget(label);
            pickerHolder_->layout()->addWidget(combo);
        } else if (purchases.size() >= 2) {
            std::vector<QString> labels;
            for (const auto& purchase : purchases)
                labels.push_back(QString::fromStdString(PricingTexts::pickerItem(purchase)));
            auto* segments = new SegmentedPicker(labels, selected, pickerHolder_);
            segments->setAccessibleName(tr("Product"));
            // Captures a copy of the purchases, so an index still means the product its label was
            // made from, even if the model's list has been replaced since.
            connect(segments, &SegmentedPicker::picked, this, [this, purchases](int index) {
                if (index >= 0 && static_cast<size_t>(index) < purchases.size())
                    pick(purchases[static_cast<size_t>(index)].id);
            });
            pickerHolder_->layout()->addWidget(segments);
        }
    }
    pickerHolder_->setVisible(purchases.size() >= 2);
}

void PricingScreen::startLoad(const std::string& purchaseID) {
    // Emptied before the load, so the previous product's countries don't show as chosen for the
    // new one.
    chosen_.clear();
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine keeps
    // its parameters but not the lambda object, which is gone after this statement. The QPointer
    // turns null if the screen is destroyed during the wait. The model is held by reference and
    // must outlive the load.
    [](QPointer<PricingScreen> self, AppModel& model, std::string id, std::string key) -> QCoro::Task<> {
        // On return the screen may be gone, so self is tested before its loadKey_ is read. If
        // product A was loading and B was picked meanwhile, the stored key now names B, and A's
        // result is dropped.
        co_await model.pricing().loadPricePlans(id);
        // A newer load (another product or app) owns the choice now.
        if (!self || self->loadKey_ != key) co_return;
        self->chosen_.clear();
        // Only the countries are taken over from the stored plan; save works out the prices again
        // from the current suggestions. Without a stored plan the choice stays empty.
        if (const auto found = model.pricing().pricePlans().find(id); found != model.pricing().pricePlans().end())
            for (const auto& [territory, point] : found->second)
                self->chosen_.insert(territory);
        self->refreshChoice();
    }(this, model_, purchaseID, *loadKey_);
    // Updates the table and buttons without waiting for the load to finish.
    refreshChoice();
}

// Shows the suggest card while the product has no suggestions, and the overview, summary and table
// once it has. Reading the suggestions changes the model, which brings refresh back here and makes
// the switch.
void PricingScreen::refreshProduct(const std::string& purchaseID) {
    const auto& purchases = pricedPurchases(model_);
    const auto* shown = rows();
    suggestArea_->setVisible(shown == nullptr);
    suggestions_->setVisible(shown != nullptr);
    if (shown == nullptr) {
        suggestTitle_->setText(QString::fromStdString(PricingTexts::suggestTitle(purchaseID, purchases)));
        const auto& status = model_.pricing().pricingStatus();
        suggest_->setEnabled(!status);
        suggestStatus_->setVisible(status.has_value());
        if (status) suggestStatusText_->setText(QString::fromStdString(*status));
        suggestSkeleton_->setVisible(status.has_value());
        // A product without suggestions is read once when first shown; the button reads again.
        if (suggestKey_ != purchaseID) {
            // Noted before the load starts, because the load can lead straight back here through
            // refresh. It also keeps a read that brings no suggestions from starting over on each
            // refresh.
            suggestKey_ = purchaseID;
            if (!status) model_.pricing().loadPriceSuggestions(purchaseID);
        }
        return;
    }
    // Compares the rows themselves with the copy last shown, so a refresh for some other reason
    // doesn't refill the overview and the table. The copy is needed because the model may change
    // its own list in place.
    if (shownProduct_ != purchaseID || shownRows_ != *shown) {
        shownProduct_ = purchaseID;
        shownRows_ = *shown;
        overview_->setSuggestions(shownRows_);
        table_->setSuggestions(shownRows_);
    }
    const auto counts = PricingTexts::counts(shownRows_);
    summaryTitle_->setText(QString::fromStdString(PricingTexts::summaryTitle(counts)));
    summaryText_->setText(QString::fromStdString(PricingTexts::summaryText(counts)));
    subscriptionNote_->setVisible(PricingTexts::isSubscription(purchaseID, purchases));
    refreshChoice();
}

// Brings everything that depends on chosen_ in line with it: the ticks in the table, the three
// buttons and the save title. Without suggestions it returns early, as refreshProduct hides these
// controls then, and it is called again when the rows arrive.
void PricingScreen::refreshChoice() {
    const auto product = selectedProduct();
    const auto* shown = rows();
    if (!product || !shown) return;
    table_->setChosen(chosen_);
    const auto changes = PriceChoice::allChanges(*shown);
    chooseAll_->setEnabled(!changes.empty());
    clear_->setEnabled(!chosen_.empty());
    save_->setText(QString::fromStdString(PriceChoice::saveTitle(chosen_.size())));
    const auto planned = model_.pricing().pricePlans().find(*product);
    const auto saved = model_.pricing().savedPrices().find(*product);
    // A product without a plan or without saved prices has no entry in the map; maySave gets null
    // for it rather than an empty value.
    save_->setEnabled(PriceChoice::maySave(chosen_,
                                           planned == model_.pricing().pricePlans().end() ? nullptr : &planned->second,
                                           saved == model_.pricing().savedPrices().end() ? nullptr : &saved->second));
    // With 40 rows and no change among them, "Changes" hides the table and shows the card that
    // every price fits, while "All countries" shows the table with its 40 rows.
    const bool anyShown = changesOnly_ ? !changes.empty() : !shown->empty();
    table_->setVisible(anyShown);
    fitting_->setVisible(!anyShown);
}

// Sets the state it is told instead of flipping it, so the same signal arriving twice does no
// harm. The table gets its ticks back through refreshChoice.
void PricingScreen::toggle(const std::string& territory, bool on) {
    if (on)
        chosen_.insert(territory);
    else
        chosen_.erase(territory);
    refreshChoice();
}

void PricingScreen::save() {
    const auto product = selectedProduct();
    const auto* shown = rows();
    // Tests again for a product and its rows, as both come from the model and may have gone since
    // the button was last enabled.
    if (!product || !shown) return;
    // Builds the plan from all rows and the whole choice, so a chosen country counts even if the
    // filter hides it. The save button isn't updated here: a change to the model's plans triggers
    // refresh, and refreshChoice then asks maySave again.
    model_.pricing().savePricePlan(*product, PriceChoice::plan(*shown, chosen_));
}

} // namespace lumo
