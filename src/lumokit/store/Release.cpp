#include "store/Release.h"

#include "base/LocalCalendar.h"
#include "base/RecordJSON.h"

#include <cmath>

namespace lumo {

using namespace recordjson;

namespace {

bool isNoonUTC(double seconds) {
    constexpr double day = 86'400;
    return seconds - std::floor(seconds / day) * day == 43'200;
}

} // namespace

std::string Release::liveDay() const {
    const bool named = (source == "owner" || source == "sales") && isNoonUTC(liveAt);
    return named ? LocalCalendar::utcMonthDayText(liveAt) : LocalCalendar::monthDayText(liveAt);
}

std::string Release::liveLabel() const {
    const std::string day = liveDay();
    return isEstimated() ? "about " + day : day;
}

std::string Release::liveDescription() const {
    const std::string day = liveDay();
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
