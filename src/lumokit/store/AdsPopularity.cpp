#include "store/AdsPopularity.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json AdsPopularity::toJSON() const {
    nlohmann::json json = {{"country", country}, {"term", term}, {"week", week}};
    putOptional(json, "popularity", popularity);
    putOptional(json, "tier", tier);
    putOptional(json, "genre", genre);
    putOptional(json, "genreRank", genreRank);
    return json;
}

AdsPopularity AdsPopularity::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The Apple Ads popularity";
    requireObject(json, record);
    return {requiredText(json, record, "country"),     requiredText(json, record, "term"),
            requiredText(json, record, "week"),        optionalInteger(json, record, "popularity"),
            optionalInteger(json, record, "tier"),     optionalText(json, record, "genre"),
            optionalInteger(json, record, "genreRank")};
}

} // namespace lumo
