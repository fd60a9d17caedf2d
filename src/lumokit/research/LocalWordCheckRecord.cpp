#include "research/LocalWordCheckRecord.h"

#include "base/LumoError.h"
#include "base/Text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

std::vector<std::string> sortedTerms(const std::vector<LocalWords::Flag>& flags, bool copied) {
    std::vector<std::string> terms;
    for (const auto& flag : flags)
        if (flag.copied == copied) terms.push_back(flag.term);
    std::stable_sort(terms.begin(), terms.end(), &Text::precedes);
    return terms;
}

const nlohmann::json& required(const nlohmann::json& json, const char* key) {
    if (!json.is_object() || !json.contains(key))
        throw LumoError::badData(std::string("The local-word check has no \"") + key +
                                 "\". Run the check again.");
    return json.at(key);
}

template <typename T> T requiredValue(const nlohmann::json& json, const char* key) {
    try {
        return required(json, key).get<T>();
    } catch (const nlohmann::json::exception&) {
        throw LumoError::badData(std::string("The local-word check's \"") + key +
                                 "\" has the wrong type. Run the check again.");
    }
}

} // namespace

LocalWordCheckRecord LocalWordCheckRecord::from(const std::vector<LocalWords::CountryCheck>& checks) {
    LocalWordCheckRecord record;
    for (const auto& check : checks) {
        if (check.flagged.empty()) continue;
        record.countries[check.country] = {check.language, check.total, check.mostlyEnglish(),
                                           sortedTerms(check.flagged, false),
                                           sortedTerms(check.flagged, true)};
    }
    return record;
}

nlohmann::json LocalWordCheckRecord::toJSON() const {
    nlohmann::json countriesJSON = nlohmann::json::object();
    for (const auto& [code, country] : countries)
        countriesJSON[code] = {{"language", country.language},
                               {"total", country.total},
                               {"mostlyEnglish", country.mostlyEnglish},
                               {"english", country.english},
                               {"copied", country.copied}};
    return {{"v", v}, {"countries", countriesJSON}};
}

LocalWordCheckRecord LocalWordCheckRecord::fromJSON(const nlohmann::json& json) {
    LocalWordCheckRecord record;
    record.v = requiredValue<int64_t>(json, "v");
    const nlohmann::json& countriesJSON = required(json, "countries");
    if (!countriesJSON.is_object())
        throw LumoError::badData(
            "The local-word check's \"countries\" has the wrong type. Run the check again.");
    for (const auto& [code, country] : countriesJSON.items())
        record.countries[code] = {requiredValue<std::string>(country, "language"),
                                  requiredValue<int64_t>(country, "total"),
                                  requiredValue<bool>(country, "mostlyEnglish"),
                                  requiredValue<std::vector<std::string>>(country, "english"),
                                  requiredValue<std::vector<std::string>>(country, "copied")};
    return record;
}

std::string LocalWordCheckRecord::jsonText() const {
    return toJSON().dump();
}

} // namespace lumo
