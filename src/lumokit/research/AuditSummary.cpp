#include "research/AuditSummary.h"

#include "base/RecordJSON.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

std::vector<CountryAudit> AuditSummary::weakestFirst() const {
    std::vector<CountryAudit> ordered = countries;
    std::stable_sort(ordered.begin(), ordered.end(), [](const CountryAudit& a, const CountryAudit& b) {
        if (a.score != b.score) return a.score < b.score;
        return a.country < b.country;
    });
    return ordered;
}

nlohmann::json AuditSummary::toJSON() const {
    nlohmann::json list = nlohmann::json::array();
    for (const CountryAudit& country : countries)
        list.push_back(country.toJSON());
    nlohmann::json json{{"countries", list}};
    recordjson::putOptional(json, "score", score);
    return json;
}

AuditSummary AuditSummary::fromJSON(const nlohmann::json& json) {
    const char* record = "An audit summary";
    recordjson::requireObject(json, record);
    AuditSummary summary;
    summary.score = recordjson::optionalInteger(json, record, "score");
    for (const auto& country : recordjson::requiredArray(json, record, "countries"))
        summary.countries.push_back(CountryAudit::fromJSON(country));
    return summary;
}

} // namespace lumo
