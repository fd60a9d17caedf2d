#include "store/RecordTimes.h"

#include "base/LumoError.h"

#include <nlohmann/json.hpp>

namespace lumo::recordjson {

std::optional<double> optionalTime(const nlohmann::json& json, const char* record, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::nullopt;
    if (!found->is_number()) {
        throw LumoError::badData(std::string(record) + " has a \"" + key +
                                 "\" that is not a time in seconds since 1970.");
    }
    return found->get<double>();
}

double requiredTime(const nlohmann::json& json, const char* record, const char* key) {
    const auto time = optionalTime(json, record, key);
    if (!time) throw LumoError::badData(std::string(record) + " has no \"" + key + "\".");
    return *time;
}

} // namespace lumo::recordjson
