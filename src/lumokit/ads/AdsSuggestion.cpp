#include "ads/AdsSuggestion.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

nlohmann::json AdsSuggestion::toJSON() const {
    return {{"text", text}, {"popularity", popularity}};
}

AdsSuggestion AdsSuggestion::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The Apple Ads suggestion";
    requireObject(json, record);
    return {requiredText(json, record, "text"), requiredInteger(json, record, "popularity")};
}

} // namespace lumo
