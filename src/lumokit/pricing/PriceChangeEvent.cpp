#include "pricing/PriceChangeEvent.h"

#include "base/UTCDays.h"

#include <algorithm>
#include <map>

namespace lumo {

namespace {

// A change time that is no real moment still groups, under its own text.
std::string changeDay(double changedAt) {
    try {
        return UTCDays::format(changedAt);
    } catch (const std::invalid_argument&) {
        return "?";
    }
}

} // namespace

std::string PriceChangeEvent::id() const {
    return purchaseID + "|" + day;
}

std::string PriceChangeEvent::title() const {
    if (name && !name->empty()) return *name;
    if (sku && !sku->empty()) {
        const std::size_t end = sku->find_last_not_of('.');
        if (end == std::string::npos) return *sku;
        const std::size_t dot = sku->find_last_of('.', end);
        const std::size_t start = dot == std::string::npos ? 0 : dot + 1;
        return sku->substr(start, end + 1 - start);
    }
    return purchaseID;
}

std::int64_t PriceChangeEvent::loweredCount() const {
    return std::count_if(changes.begin(), changes.end(),
                         [](const PriceChange& change) { return change.before && *change.before > change.after; });
}

std::int64_t PriceChangeEvent::raisedCount() const {
    return std::count_if(changes.begin(), changes.end(),
                         [](const PriceChange& change) { return change.before && *change.before < change.after; });
}

std::int64_t PriceChangeEvent::newCount() const {
    return std::count_if(changes.begin(), changes.end(), [](const PriceChange& change) { return !change.before; });
}

std::optional<PriceChangeEvent> PriceChangeEvent::make(const std::vector<PriceChange>& changes) {
    if (changes.empty()) return std::nullopt;
    const PriceChange* earliest = &changes.front();
    for (const PriceChange& change : changes)
        if (change.changedAt < earliest->changedAt) earliest = &change;
    PriceChangeEvent event{earliest->purchaseID, std::nullopt, std::nullopt, changeDay(earliest->changedAt),
                           earliest->changedAt, changes};
    for (const PriceChange& change : changes) {
        if (!event.sku && change.sku) event.sku = change.sku;
        if (!event.name && change.name) event.name = change.name;
    }
    std::stable_sort(event.changes.begin(), event.changes.end(),
                     [](const PriceChange& a, const PriceChange& b) { return a.territory < b.territory; });
    return event;
}

std::vector<PriceChangeEvent> PriceChangeEvent::events(const std::vector<PriceChange>& changes) {
    // Groups in order of their first change, so events equal in time and title keep a fixed order.
    std::map<std::string, std::size_t> index;
    std::vector<std::vector<PriceChange>> groups;
    for (const PriceChange& change : changes) {
        const auto [slot, added] = index.emplace(change.purchaseID + "|" + changeDay(change.changedAt), groups.size());
        if (added) groups.emplace_back();
        groups[slot->second].push_back(change);
    }
    std::vector<PriceChangeEvent> events;
    events.reserve(groups.size());
    for (const auto& group : groups)
        events.push_back(*make(group));
    std::stable_sort(events.begin(), events.end(), [](const PriceChangeEvent& a, const PriceChangeEvent& b) {
        if (a.changedAt != b.changedAt) return a.changedAt > b.changedAt;
        return a.title() > b.title();
    });
    return events;
}

} // namespace lumo
