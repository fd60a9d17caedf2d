#include "store/PriceChange.h"

#include "base/RecordJSON.h"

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
