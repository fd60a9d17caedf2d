#include "ads/AdAccount.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

nlohmann::json AdAccount::toJSON() const {
    return {{"id", id}, {"name", name}, {"roles", roles}};
}

AdAccount AdAccount::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The ad account";
    requireObject(json, record);
    return {requiredInteger(json, record, "id"), requiredText(json, record, "name"),
            requiredTexts(json, record, "roles")};
}

} // namespace lumo
