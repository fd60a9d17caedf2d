#pragma once

#include "store/SQLite.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// One line of a daily sales report (a row of table sales).
struct SalesRow {
    std::string date;                  // report day "yyyy-MM-dd"
    std::string country;               // upper case
    std::string sku;                   // of the product
    std::optional<std::string> parent; // the app's SKU, for an in-app purchase
    std::string appleID;               // of the product
    std::string productType;           // Apple's product type identifier
    int64_t units = 0;
    double proceeds = 0; // of one unit, in `currency`
    std::string currency;
    std::optional<std::string> version; // of the app; empty when the report has no such column

    bool operator==(const SalesRow&) const = default;

    // A first-time download of an app: the one definition for all sales figures.
    static bool isAppDownload(std::string_view productType);
    // A first-time download or an update.
    static bool isAppDownloadOrUpdate(std::string_view productType);
    bool isAppDownload() const { return isAppDownload(productType); }
    bool isAppDownloadOrUpdate() const { return isAppDownloadOrUpdate(productType); }
    bool hasProceeds() const { return proceeds != 0; }

    // A stored row by column name; missing or mistyped columns read as empty, 0 or none.
    static SalesRow fromStoreRow(const SQLite::Row& row);
    // The columns fromStoreView reads, in its order.
    static constexpr const char* storeColumns =
        "date, country, sku, parent, apple_id, product_type, units, proceeds, currency, version";
    // The same from a row of storeColumns read in place.
    static SalesRow fromStoreView(const SQLite::RowView& row);

    // Keys are the field names; "parent" and "version" are left out when absent.
    nlohmann::json toJSON() const;
    // Throws LumoError::badData naming the field that is missing or of the wrong type.
    static SalesRow fromJSON(const nlohmann::json& json);
};

} // namespace lumo
