#include "store/Proposal.h"

#include "base/LumoError.h"
#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

using namespace recordjson;

nlohmann::json Proposal::ProposedKeyword::toJSON() const {
    nlohmann::json json = {{"term", term}};
    putOptional(json, "meaning", meaning);
    putOptional(json, "sounds", sounds);
    putOptional(json, "idea", idea);
    return json;
}

Proposal::ProposedKeyword Proposal::ProposedKeyword::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The proposed keyword";
    requireObject(json, record);
    return ProposedKeyword{requiredText(json, record, "term"), optionalText(json, record, "meaning"),
                           optionalText(json, record, "sounds"), optionalText(json, record, "idea")};
}

nlohmann::json Proposal::keywordsJSON(const std::vector<ProposedKeyword>& keywords) {
    nlohmann::json array = nlohmann::json::array();
    for (const auto& keyword : keywords)
        array.push_back(keyword.toJSON());
    return array;
}

std::vector<Proposal::ProposedKeyword> Proposal::keywordsFromJSON(const nlohmann::json& json) {
    if (!json.is_array()) throw LumoError::badData("The proposal's keywords are not a JSON array.");
    std::vector<ProposedKeyword> keywords;
    for (const auto& item : json)
        keywords.push_back(ProposedKeyword::fromJSON(item));
    return keywords;
}

nlohmann::json Proposal::toJSON() const {
    nlohmann::json json = {{"id", id},
                           {"appID", appID},
                           {"locale", locale},
                           {"listing", listing.toJSON()},
                           {"rationale", rationale},
                           {"keywords", keywordsJSON(keywords)},
                           {"status", status},
                           {"createdBy", createdBy},
                           {"createdAt", dateText(createdAt)}};
    if (decidedAt) json["decidedAt"] = dateText(*decidedAt);
    return json;
}

Proposal Proposal::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The proposal";
    requireObject(json, record);
    const auto listing = json.find("listing");
    if (listing == json.end()) throw LumoError::badData("The proposal has no \"listing\".");
    return Proposal{
        requiredInteger(json, record, "id"),     requiredText(json, record, "appID"),
        requiredText(json, record, "locale"),    ListingText::fromJSON(*listing),
        requiredText(json, record, "rationale"), keywordsFromJSON(requiredArray(json, record, "keywords")),
        requiredText(json, record, "status"),    requiredText(json, record, "createdBy"),
        requiredDate(json, record, "createdAt"), optionalDate(json, record, "decidedAt")};
}

} // namespace lumo
