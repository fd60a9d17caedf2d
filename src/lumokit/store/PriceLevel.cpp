#include "store/PriceLevel.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <cmath>

namespace lumo {

using namespace recordjson;

bool PriceLevel::isUsable(double ppp, double fx) {
    return std::isfinite(ppp) && std::isfinite(fx) && ppp > 0 && fx > 0 && std::isfinite(ppp / fx);
}

nlohmann::json PriceLevel::toJSON() const {
    return {{"region", region}, {"ppp", ppp}, {"fx", fx}, {"year", year}};
}

PriceLevel PriceLevel::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The price level";
    requireObject(json, record);
    PriceLevel level{requiredText(json, record, "region"), requiredNumber(json, record, "ppp"),
                     requiredNumber(json, record, "fx"), requiredText(json, record, "year")};
    if (!level.isUsable())
        throw LumoError::badData("The price level of " + level.region +
                                 " has a factor of 0 or below; fetch the price levels again.");
    return level;
}

} // namespace lumo
