#include "store/CurrentPrice.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json CurrentPrice::toJSON() const {
    return {{"territory", territory}, {"currency", currency}, {"point", point.toJSON()}, {"manual", manual}};
}

CurrentPrice CurrentPrice::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The current price";
    requireObject(json, record);
    if (!json.contains("point")) throw LumoError::badData(std::string(record) + " has no \"point\".");
    return {requiredText(json, record, "territory"), requiredText(json, record, "currency"),
            PricePoint::fromJSON(json.at("point")), requiredBool(json, record, "manual")};
}

} // namespace lumo
