#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Reading and writing the JSON forms of this area's records: optional fields are left out when
// absent, a missing or null optional key reads as absent, and a missing required key or a value of
// the wrong type throws LumoError::badData naming the record and the key.
namespace lumo::recordjson {

void requireObject(const nlohmann::json& json, const char* record);

std::string requiredText(const nlohmann::json& json, const char* record, const char* key);
std::optional<std::string> optionalText(const nlohmann::json& json, const char* record, const char* key);
bool requiredBool(const nlohmann::json& json, const char* record, const char* key);
std::optional<bool> optionalBool(const nlohmann::json& json, const char* record, const char* key);
long long requiredInteger(const nlohmann::json& json, const char* record, const char* key);
// The array under a required key; the caller decodes its elements.
const nlohmann::json& requiredArray(const nlohmann::json& json, const char* record, const char* key);
std::vector<std::string> requiredTexts(const nlohmann::json& json, const char* record, const char* key);

template <typename T> void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
    if (value) json[key] = *value;
}

} // namespace lumo::recordjson
