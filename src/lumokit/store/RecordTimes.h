#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>

// The times in the JSON forms of the store's records: numbers of seconds since 1970, read and
// written like the other fields of asc/RecordJSON.h.
namespace lumo::recordjson {

double requiredTime(const nlohmann::json& json, const char* record, const char* key);
std::optional<double> optionalTime(const nlohmann::json& json, const char* record, const char* key);

} // namespace lumo::recordjson
