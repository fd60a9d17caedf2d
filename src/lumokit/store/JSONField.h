#pragma once

#include "base/LumoError.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Strict reads of one key of a JSON object for the decoders of stored records: the value must have
// exactly the expected JSON type (no number from a boolean, no integer from a fraction).
namespace lumo::jsonField {

template <typename T> bool holds(const nlohmann::json& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value.is_string();
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.is_boolean();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return value.is_number_integer();
    } else {
        static_assert(std::is_same_v<T, std::vector<std::string>>);
        if (!value.is_array()) return false;
        for (const auto& item : value)
            if (!item.is_string()) return false;
        return true;
    }
}

template <typename T> const char* typeName() {
    if constexpr (std::is_same_v<T, std::string>)
        return "a string";
    else if constexpr (std::is_same_v<T, bool>)
        return "true or false";
    else if constexpr (std::is_same_v<T, int64_t>)
        return "an integer";
    else
        return "a list of strings";
}

inline void requireObject(const nlohmann::json& value, const std::string& what) {
    if (!value.is_object()) throw LumoError::badData(what + " is not an object");
}

template <typename T> T read(const nlohmann::json& value, const char* key) {
    if (!holds<T>(value)) throw LumoError::badData(std::string("\"") + key + "\" is not " + typeName<T>());
    if constexpr (std::is_same_v<T, int64_t>) {
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
            throw LumoError::badData(std::string("\"") + key + "\" is too large");
    }
    return value.get<T>();
}

// The key must be present and not null.
template <typename T> T required(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        throw LumoError::badData(std::string("\"") + key + "\" is missing");
    return read<T>(*found, key);
}

// An absent key and null both mean none.
template <typename T> std::optional<T> optional(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return read<T>(*found, key);
}

} // namespace lumo::jsonField
