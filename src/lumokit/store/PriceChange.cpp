#include "store/PriceChange.h"

#include "base/RecordJSON.h"
#include "store/CurrentPrice.h"

#include <algorithm>
#include <map>

namespace lumo {

using namespace recordjson;

nlohmann::json PriceChange::toJSON() const {
    nlohmann::json json = {{"appID", appID},         {"purchaseID", purchaseID},
                           {"territory", territory}, {"currency", currency},
                           {"after", after},         {"changedAt", dateText(changedAt)}};
    putOptional(json, "sku", sku);
    putOptional(json, "name", name);
    putOptional(json, "before", before);
    return json;
}

std::vector<PriceChange> PriceChange::changes(const std::string& appID, const std::string& purchaseID,
                                              const std::optional<std::string>& sku,
                                              const std::optional<std::string>& name,
                                              const std::vector<CurrentPrice>& before,
                                              const std::vector<CurrentPrice>& after, double at) {
    std::map<std::string, double> earlier;
    for (const CurrentPrice& price : before)
        earlier.emplace(price.territory, price.point.customerPrice);
    std::vector<PriceChange> rows;
    for (const CurrentPrice& price : after) {
        const auto found = earlier.find(price.territory);
        if (found != earlier.end() && found->second == price.point.customerPrice) continue;
        std::optional<double> was;
        if (found != earlier.end()) was = found->second;
        rows.push_back({appID, purchaseID, sku, name, price.territory, price.currency, was,
                        price.point.customerPrice, at});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PriceChange& a, const PriceChange& b) { return a.territory < b.territory; });
    return rows;
}

PriceChange PriceChange::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The price change";
    requireObject(json, record);
    return {requiredText(json, record, "appID"),     requiredText(json, record, "purchaseID"),
            optionalText(json, record, "sku"),       optionalText(json, record, "name"),
            requiredText(json, record, "territory"), requiredText(json, record, "currency"),
            optionalNumber(json, record, "before"),  requiredNumber(json, record, "after"),
            requiredDate(json, record, "changedAt")};
}

} // namespace lumo
