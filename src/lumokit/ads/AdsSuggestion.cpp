#include "ads/AdsSuggestion.h"

#include <nlohmann/json.hpp>

#include "store/RecordJSON.h"

namespace lumo {

using namespace storejson;

nlohmann::json AdsSuggestion::toJSON() const {
    return {{"text", text}, {"popularity", popularity}};
}

AdsSuggestion AdsSuggestion::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The Apple Ads suggestion";
    requireObject(json, record);
    return {requiredText(json, record, "text"), requiredInteger(json, record, "popularity")};
}

} // namespace lumo
