// Loading the selected app: its keywords and checks, trend, drafts, reviews and cycle from the
// store, and through the area loaders its screenshots, rivals, impact, visibility, listing and
// string catalog. Every write after an await checks that the app is still selected as it was when
// the load began, so a slow load of an app the owner left never lands in another app's state.
#include "app/model/AppModel.h"
#include "app/model/AppTextModel.h"
#include "app/model/ImpactModel.h"
#include "app/model/KeywordsModel.h"
#include "app/model/PortfolioModel.h"
#include "app/model/PricingModel.h"
#include "app/model/ShipModel.h"
#include "app/model/overview/TrendChartMarks.h"
#include "app/model/runtime/ReadOrEmpty.h"
#include "app/model/runtime/Schedule.h"
#include "store/LumoStore.h"

namespace lumo {

// A list that fails to read shows as empty: the load shows what it can, and the watch reads again.
QCoro::Task<> AppModel::loadSelectedApp() {
    if (!selectedAppID_ || *selectedAppID_ == allApps || selectedAppID_->starts_with(productPrefix))
        co_return;
    const std::string appID = *selectedAppID_;
    const SelectionTicket ticket = selectionTicket();
    LumoStore* store = store_.get();
    const std::vector<std::string> open{"draft", "approved"};

    impact_->setVisibility(std::nullopt);
    impact_->setVisibilityStatus(std::nullopt);
    impact_->setVisibilityError(std::nullopt);
    impact_->setVisibilityVantorNote(std::nullopt);

    auto statuses = co_await readOrEmpty<std::vector<KeywordStatus>>(
        *workers_, [store, &appID] { return store->keywordStatuses(appID, std::nullopt); });
    if (!ticket.current()) co_return;
    keywords_->setStatuses(std::move(statuses));

    co_await ship_->loadScreenshotFolder();
    if (!ticket.current()) co_return;

    auto trend = co_await readOrEmpty<std::vector<TrendPoint>>(
        *workers_, [store, &appID] { return store->rankTrend(appID); });
    if (!ticket.current()) co_return;
    keywords_->setTrend(TrendChartMarks::throughTomorrow(std::move(trend), schedule_.now()));

    auto proposals = co_await readOrEmpty<std::vector<Proposal>>(
        *workers_, [store, &appID, &open] { return store->proposals(appID, open); });
    if (!ticket.current()) co_return;
    keywords_->setProposals(std::move(proposals));

    auto reviews = co_await readOrEmpty<std::vector<Review>>(
        *workers_, [store, &appID] { return store->reviews(appID); });
    if (!ticket.current()) co_return;
    keywords_->setReviews(std::move(reviews));

    co_await keywords_->loadRivals();
    if (!ticket.current()) co_return;

    auto drafts = co_await readOrEmpty<std::vector<PurchaseDraft>>(
        *workers_, [store, &appID, &open] { return store->purchaseDrafts(appID, open); });
    if (!ticket.current()) co_return;
    pricing_->setPurchaseDrafts(std::move(drafts));

    // Without a cycle the overview shows no stage until the next load reads it.
    const double now = schedule_.now();
    auto cycle = co_await readOrEmpty<std::optional<Cycle>>(
        *workers_, [store, &appID, now] { return store->cycle(appID, now); });
    if (!ticket.current()) co_return;
    portfolio_->putCycle(appID, std::move(cycle));

    co_await impact_->loadImpact();
    if (!ticket.current()) co_return;
    co_await impact_->loadPriceImpacts();
    if (!ticket.current()) co_return;
    co_await impact_->loadVisibility();
    if (!ticket.current()) co_return;
    impact_->refreshVantorVisibility(false);

    co_await loadListing();
    if (!ticket.current()) co_return;
    co_await appText_->loadStringCatalog();
}

} // namespace lumo
