#include "store/AdsTopTerm.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json AdsTopTerm::toJSON() const {
    nlohmann::json json = {{"term", term}, {"rank", rank}, {"popularity", popularity}, {"isNew", isNew}};
    putOptional(json, "tier", tier);
    putOptional(json, "previousRank", previousRank);
    return json;
}

AdsTopTerm AdsTopTerm::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The top search term";
    requireObject(json, record);
    return {requiredText(json, record, "term"),
            requiredInteger(json, record, "rank"),
            requiredInteger(json, record, "popularity"),
            optionalInteger(json, record, "tier"),
            optionalInteger(json, record, "previousRank"),
            requiredBool(json, record, "isNew")};
}

} // namespace lumo
