#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Reading and writing the JSON forms of records (stored, sent to peers or read from them): optional fields are left out when
// absent, a missing or null optional key reads as absent, and a missing required key or a value of
// the wrong type throws LumoError::badData naming the record and the key. Dates are ISO-8601 texts.
namespace lumo::recordjson {

void requireObject(const nlohmann::json& json, const char* record);

std::string requiredText(const nlohmann::json& json, const char* record, const char* key);
std::optional<std::string> optionalText(const nlohmann::json& json, const char* record, const char* key);
// A value that must be a whole number in the signed 64-bit range.
int64_t wholeNumber(const nlohmann::json& value, const char* record, const char* key);
int64_t requiredInteger(const nlohmann::json& json, const char* record, const char* key);
std::optional<int64_t> optionalInteger(const nlohmann::json& json, const char* record, const char* key);
// Any JSON number, whole or not.
double requiredNumber(const nlohmann::json& json, const char* record, const char* key);
std::optional<double> optionalNumber(const nlohmann::json& json, const char* record, const char* key);
bool requiredBool(const nlohmann::json& json, const char* record, const char* key);
std::optional<bool> optionalBool(const nlohmann::json& json, const char* record, const char* key);
// The array under a required key; the caller decodes its elements.
const nlohmann::json& requiredArray(const nlohmann::json& json, const char* record, const char* key);
std::vector<std::string> requiredTexts(const nlohmann::json& json, const char* record, const char* key);
// A date written as ISO-8601 text, as seconds since 1970.
double requiredDate(const nlohmann::json& json, const char* record, const char* key);
std::optional<double> optionalDate(const nlohmann::json& json, const char* record, const char* key);

// The ISO-8601 text of a time in seconds since 1970, as every record writes its dates.
std::string dateText(double seconds);

// Compact JSON text. Bytes that are not UTF-8 are written as U+FFFD rather than failing, so text
// read from outside (a file, a setting) can never make writing throw.
std::string compactText(const nlohmann::json& json);

template <typename T> void putOptional(nlohmann::json& json, const char* key, const std::optional<T>& value) {
    if (value) json[key] = *value;
}

} // namespace lumo::recordjson
