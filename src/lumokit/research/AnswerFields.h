#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

// Lenient reads of the public App Store's JSON answers: a value of another type reads as none, so
// one odd field never costs the rest of the answer.
namespace lumo::answerFields {

// A JSON number that is a whole number in the signed 64-bit range.
inline std::optional<int64_t> wholeNumber(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > uint64_t(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::trunc(number) != number || !(number >= -0x1p63 && number < 0x1p63)) return std::nullopt;
        return static_cast<int64_t>(number);
    }
    return std::nullopt;
}

inline const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

inline std::optional<int64_t> wholeNumberAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    return value ? wholeNumber(*value) : std::nullopt;
}

// A list whose entries are all objects; a list holding anything else counts as missing.
inline const nlohmann::json* objectList(const nlohmann::json& object, const char* key) {
    const nlohmann::json* list = member(object, key);
    if (!list || !list->is_array()) return nullptr;
    for (const auto& entry : *list)
        if (!entry.is_object()) return nullptr;
    return list;
}

} // namespace lumo::answerFields
