#include "store/SalesRow.h"

#include <algorithm>
#include <array>

namespace lumo {

namespace {

constexpr std::array<std::string_view, 7> downloadTypes{"1", "1F", "1T", "F1", "1E", "1EP", "1EU"};
constexpr std::array<std::string_view, 4> updateTypes{"7", "7F", "7T", "F7"};

bool contains(const auto& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

bool SalesRow::isAppDownload(std::string_view productType) {
    return contains(downloadTypes, productType);
}

bool SalesRow::isAppDownloadOrUpdate(std::string_view productType) {
    return isAppDownload(productType) || contains(updateTypes, productType);
}

SalesRow SalesRow::fromStoreRow(const SQLite::Row& row) {
    return {row.textValue("date").value_or(""),     row.textValue("country").value_or(""),
            row.textValue("sku").value_or(""),      row.textValue("parent"),
            row.textValue("apple_id").value_or(""), row.textValue("product_type").value_or(""),
            row.intValue("units").value_or(0),      row.doubleValue("proceeds").value_or(0),
            row.textValue("currency").value_or(""), row.textValue("version")};
}

} // namespace lumo
