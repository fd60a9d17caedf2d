#include "store/TrackedKeyword.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json TrackedKeyword::toJSON() const {
    nlohmann::json json = {
        {"id", id},     {"appID", appID},   {"country", country}, {"term", term},
        {"idea", idea}, {"source", source}, {"active", active},   {"addedAt", dateText(addedAt)}};
    putOptional(json, "meaning", meaning);
    putOptional(json, "sounds", sounds);
    return json;
}

TrackedKeyword TrackedKeyword::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The tracked keyword";
    requireObject(json, record);
    return {requiredInteger(json, record, "id"),   requiredText(json, record, "appID"),
            requiredText(json, record, "country"), requiredText(json, record, "term"),
            requiredText(json, record, "idea"),    optionalText(json, record, "meaning"),
            optionalText(json, record, "sounds"),  requiredText(json, record, "source"),
            requiredBool(json, record, "active"),  requiredDate(json, record, "addedAt")};
}

} // namespace lumo
