#include "store/StringDraft.h"

#include "base/RecordJSON.h"
#include "store/StringReviewIndex.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

StringReviewState StringDraft::reviewState(const std::vector<Review>& reviews) const {
    return StringReviewIndex(reviews).state(*this);
}

nlohmann::json StringDraft::toJSON() const {
    nlohmann::json json = {{"language", language}, {"key", key}, {"value", value}};
    putOptional(json, "backTranslation", backTranslation);
    json["createdBy"] = createdBy;
    return json;
}

StringDraft StringDraft::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The string draft";
    requireObject(json, record);
    return StringDraft{requiredText(json, record, "language"), requiredText(json, record, "key"),
                       requiredText(json, record, "value"), optionalText(json, record, "backTranslation"),
                       requiredText(json, record, "createdBy")};
}

} // namespace lumo
