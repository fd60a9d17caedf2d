#include "base/RecordJSON.h"

#include <limits>

#include "base/ISO8601.h"
#include "base/LumoError.h"

namespace lumo::recordjson {

namespace {

const nlohmann::json* presentValue(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return nullptr;
    return &*found;
}

[[noreturn]] void wrongType(const char* record, const char* key, const char* expected) {
    throw LumoError::badData(std::string(record) + " has a \"" + key + "\" that is not " + expected + ".");
}

[[noreturn]] void missing(const char* record, const char* key) {
    throw LumoError::badData(std::string(record) + " has no \"" + key + "\".");
}

} // namespace

void requireObject(const nlohmann::json& json, const char* record) {
    if (!json.is_object()) throw LumoError::badData(std::string(record) + " is not a JSON object.");
}

std::string requiredText(const nlohmann::json& json, const char* record, const char* key) {
    auto value = optionalText(json, record, key);
    if (!value) missing(record, key);
    return std::move(*value);
}

std::optional<std::string> optionalText(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json* value = presentValue(json, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) wrongType(record, key, "text");
    return value->get<std::string>();
}

int64_t requiredInteger(const nlohmann::json& json, const char* record, const char* key) {
    const auto value = optionalInteger(json, record, key);
    if (!value) missing(record, key);
    return *value;
}

int64_t wholeNumber(const nlohmann::json& value, const char* record, const char* key) {
    // Whole numbers above the signed range are refused rather than wrapped.
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        wrongType(record, key, "a whole number");
    if (!value.is_number_integer()) wrongType(record, key, "a whole number");
    return value.get<int64_t>();
}

std::optional<int64_t> optionalInteger(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json* value = presentValue(json, key);
    if (!value) return std::nullopt;
    return wholeNumber(*value, record, key);
}

double requiredNumber(const nlohmann::json& json, const char* record, const char* key) {
    const auto value = optionalNumber(json, record, key);
    if (!value) missing(record, key);
    return *value;
}

std::optional<double> optionalNumber(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json* value = presentValue(json, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) wrongType(record, key, "a number");
    return value->get<double>();
}

bool requiredBool(const nlohmann::json& json, const char* record, const char* key) {
    const auto value = optionalBool(json, record, key);
    if (!value) missing(record, key);
    return *value;
}

std::optional<bool> optionalBool(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json* value = presentValue(json, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) wrongType(record, key, "true or false");
    return value->get<bool>();
}

const nlohmann::json& requiredArray(const nlohmann::json& json, const char* record, const char* key) {
    const nlohmann::json* value = presentValue(json, key);
    if (!value) missing(record, key);
    if (!value->is_array()) wrongType(record, key, "a list");
    return *value;
}

std::vector<std::string> requiredTexts(const nlohmann::json& json, const char* record, const char* key) {
    std::vector<std::string> texts;
    for (const nlohmann::json& item : requiredArray(json, record, key)) {
        if (!item.is_string()) wrongType(record, key, "a list of texts");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

double requiredDate(const nlohmann::json& json, const char* record, const char* key) {
    const auto value = optionalDate(json, record, key);
    if (!value) missing(record, key);
    return *value;
}

std::optional<double> optionalDate(const nlohmann::json& json, const char* record, const char* key) {
    const auto text = optionalText(json, record, key);
    if (!text) return std::nullopt;
    const auto seconds = ISO8601::parse(*text);
    if (!seconds) wrongType(record, key, "an ISO-8601 date");
    return seconds;
}

std::string dateText(double seconds) {
    return ISO8601::format(seconds);
}

std::string compactText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace lumo::recordjson
