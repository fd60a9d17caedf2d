#include "store/TrackedApp.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json TrackedApp::toJSON() const {
    nlohmann::json json = {{"id", id},
                           {"name", name},
                           {"primaryLocale", primaryLocale},
                           {"countries", countries},
                           {"addedAt", dateText(addedAt)}};
    putOptional(json, "bundleID", bundleID);
    putOptional(json, "ascID", ascID);
    putOptional(json, "storeID", storeID);
    putOptional(json, "iconURL", iconURL);
    return json;
}

TrackedApp TrackedApp::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The tracked app";
    requireObject(json, record);
    return {requiredText(json, record, "id"),         requiredText(json, record, "name"),
            optionalText(json, record, "bundleID"),   optionalText(json, record, "ascID"),
            optionalInteger(json, record, "storeID"), requiredText(json, record, "primaryLocale"),
            optionalText(json, record, "iconURL"),    requiredTexts(json, record, "countries"),
            requiredDate(json, record, "addedAt")};
}

} // namespace lumo
