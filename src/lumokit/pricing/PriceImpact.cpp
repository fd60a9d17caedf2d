#include "pricing/PriceImpact.h"

#include "base/UTCDays.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <map>
#include <set>

namespace lumo {

namespace {

// A window past a century would only make the sales query fail on its day arithmetic.
constexpr std::int64_t maxQueryWindow = 36'500;

struct NeighbourDays {
    std::optional<std::string> previous;
    std::optional<std::string> next;
};

NeighbourDays neighbours(const std::set<std::string>& days, const std::string& day) {
    NeighbourDays found;
    if (const auto later = days.upper_bound(day); later != days.end()) found.next = *later;
    if (const auto at = days.lower_bound(day); at != days.begin()) found.previous = *std::prev(at);
    return found;
}

// The first and last day of the sales query: (window + 1) days either side of the event's day.
std::pair<std::string, std::string> queryDays(const PriceChangeEvent& event, std::int64_t window) {
    const double base = UTCDays::parse(event.day).value_or(event.changedAt);
    const double reach = static_cast<double>(window + 1) * 86'400;
    return {UTCDays::format(base - reach), UTCDays::format(base + reach)};
}

} // namespace

std::vector<PriceChangeEvent> PriceImpact::priceChangeEvents(LumoStore& store, const std::string& appID) {
    return PriceChangeEvent::events(store.priceChanges(appID));
}

std::vector<PriceChangeImpact> PriceImpact::priceChangeImpacts(LumoStore& store, const std::string& appID,
                                                               const std::optional<std::string>& vendor,
                                                               std::int64_t window) {
    const std::vector<PriceChangeEvent> events = priceChangeEvents(store, appID);
    std::vector<PriceChangeImpact> impacts;
    impacts.reserve(events.size());
    if (!vendor || vendor->empty()) {
        for (const PriceChangeEvent& event : events)
            impacts.push_back(PriceChangeImpact::measure(event, {}, {}, window, std::nullopt, std::nullopt));
        return impacts;
    }
    const std::set<std::string> fetched = store.fetchedSalesDays(*vendor);
    std::map<std::string, std::set<std::string>> purchaseDays;
    for (const PriceChangeEvent& event : events)
        purchaseDays[event.purchaseID].insert(event.day);
    for (const PriceChangeEvent& event : events) {
        const NeighbourDays around = neighbours(purchaseDays[event.purchaseID], event.day);
        const auto [first, last] = queryDays(event, std::clamp<std::int64_t>(window, 0, maxQueryWindow));
        // Only the rows of the purchase's SKU count: read by index, not the whole vendor's window.
        const std::vector<SalesRow> rows = event.sku && !event.sku->empty()
                                               ? store.appSalesRows(*vendor, *event.sku, first, last)
                                               : std::vector<SalesRow>{};
        impacts.push_back(
            PriceChangeImpact::measure(event, rows, fetched, window, around.next, around.previous));
    }
    return impacts;
}

} // namespace lumo
