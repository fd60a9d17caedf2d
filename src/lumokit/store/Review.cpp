#include "store/Review.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

std::string Review::proposalSubject(int64_t proposalID) {
    return "proposal:" + std::to_string(proposalID);
}

std::string Review::stringSubject(const std::string& language, const std::string& key) {
    return "string:" + language + "|" + key;
}

nlohmann::json Review::toJSON() const {
    nlohmann::json json = {
        {"appID", appID}, {"subject", subject}, {"reviewer", reviewer}, {"verdict", verdict}};
    putOptional(json, "backTranslation", backTranslation);
    putOptional(json, "note", note);
    json["createdAt"] = dateText(createdAt);
    return json;
}

Review Review::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The review";
    requireObject(json, record);
    return Review{requiredText(json, record, "appID"),           requiredText(json, record, "subject"),
                  requiredText(json, record, "reviewer"),        requiredText(json, record, "verdict"),
                  optionalText(json, record, "backTranslation"), optionalText(json, record, "note"),
                  requiredDate(json, record, "createdAt")};
}

} // namespace lumo
