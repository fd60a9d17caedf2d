#include "store/Release.h"

#include "base/LocalCalendar.h"
#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

std::string Release::liveLabel() const {
    const std::string day = LocalCalendar::monthDayText(liveAt);
    return isEstimated() ? "about " + day : day;
}

std::string Release::liveDescription() const {
    const std::string day = LocalCalendar::monthDayText(liveAt);
    if (source == "sales") return "about " + day + ", from sales reports";
    if (source == "asc") return "about " + day + ", seen in App Store Connect";
    return day;
}

nlohmann::json Release::toJSON() const {
    nlohmann::json json = {
        {"id", id}, {"appID", appID}, {"version", version}, {"liveAt", dateText(liveAt)}, {"source", source}};
    putOptional(json, "note", note);
    return json;
}

Release Release::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The release";
    requireObject(json, record);
    return {requiredInteger(json, record, "id"),   requiredText(json, record, "appID"),
            requiredText(json, record, "version"), requiredDate(json, record, "liveAt"),
            requiredText(json, record, "source"),  optionalText(json, record, "note")};
}

} // namespace lumo
