#pragma once

#include "store/PriceChange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The price changes of one in-app purchase on one UTC day.
struct PriceChangeEvent {
    std::string purchaseID;
    std::optional<std::string> sku;  // the first present among the changes in stored order
    std::optional<std::string> name; // likewise
    std::string day;                 // UTC day of the earliest change
    double changedAt = 0;            // the earliest change, seconds since 1970
    std::vector<PriceChange> changes; // never empty; by territory, stable

    bool operator==(const PriceChangeEvent&) const = default;

    // purchaseID + "|" + day.
    std::string id() const;
    // The name, else the last dot-separated piece of the sku, else the purchase id.
    std::string title() const;
    std::int64_t loweredCount() const;
    std::int64_t raisedCount() const;
    std::int64_t newCount() const;

    // One event per purchase and UTC day, newest first, later title first among equal times.
    static std::vector<PriceChangeEvent> events(const std::vector<PriceChange>& changes);
    // The event of changes of one purchase and day; none for no changes.
    static std::optional<PriceChangeEvent> make(const std::vector<PriceChange>& changes);
};

} // namespace lumo
