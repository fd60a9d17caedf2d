#include "store/SalesRow.h"

#include "base/RecordJSON.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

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

SalesRow SalesRow::fromStoreView(const SQLite::RowView& row) {
    std::string repaired;
    const auto text = [&](int column) { return std::string(row.readableText(column, repaired)); };
    const auto optionalText = [&](int column) {
        return row.rawText(column) ? std::optional<std::string>(text(column)) : std::nullopt;
    };
    return {text(0),
            text(1),
            text(2),
            optionalText(3),
            text(4),
            text(5),
            row.intValue(6).value_or(0),
            row.doubleValue(7).value_or(0),
            text(8),
            optionalText(9)};
}

nlohmann::json SalesRow::toJSON() const {
    nlohmann::json json = {{"date", date},         {"country", country},         {"sku", sku},
                           {"appleID", appleID},   {"productType", productType}, {"units", units},
                           {"proceeds", proceeds}, {"currency", currency}};
    putOptional(json, "parent", parent);
    putOptional(json, "version", version);
    return json;
}

SalesRow SalesRow::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The sales row";
    requireObject(json, record);
    return {requiredText(json, record, "date"),        requiredText(json, record, "country"),
            requiredText(json, record, "sku"),         optionalText(json, record, "parent"),
            requiredText(json, record, "appleID"),     requiredText(json, record, "productType"),
            requiredInteger(json, record, "units"),    requiredNumber(json, record, "proceeds"),
            requiredText(json, record, "currency"),    optionalText(json, record, "version")};
}

} // namespace lumo
