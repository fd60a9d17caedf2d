#include "ads/AdsJSON.h"

#include <cmath>
#include <limits>

#include "base/LumoError.h"
#include "base/NumberText.h"

namespace lumo::adsjson {

std::optional<std::int64_t> integer(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 itself is out of range; every double below it converts exactly.
        if (std::trunc(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    const std::string_view digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return NumberText::parseInteger(text);
}

std::optional<std::int64_t> accountID(const nlohmann::json& value) {
    if (value.is_string()) return decimalInteger(value.get_ref<const std::string&>());
    return integer(value);
}

std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return integer(*found);
}

std::optional<std::string> textMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

const nlohmann::json* objectMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? &*found : nullptr;
}

const nlohmann::json* arrayMember(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_array() ? &*found : nullptr;
}

const nlohmann::json* arrayOfObjects(const nlohmann::json& object, const char* key) {
    const nlohmann::json* array = arrayMember(object, key);
    if (!array) return nullptr;
    for (const auto& element : *array)
        if (!element.is_object()) return nullptr;
    return array;
}

nlohmann::json answerObject(std::string_view bytes) {
    nlohmann::json answer = nlohmann::json::parse(bytes);
    if (!answer.is_object()) throw LumoError::badData("Apple Ads returned no JSON object");
    return answer;
}

std::size_t resultRowCount(const nlohmann::json& answer) {
    const nlohmann::json* result = objectMember(answer, "result");
    const nlohmann::json* rows = result ? arrayMember(*result, "rows") : nullptr;
    return rows ? rows->size() : 0;
}

const nlohmann::json* resultRows(const nlohmann::json& answer) {
    const nlohmann::json* result = objectMember(answer, "result");
    return result ? arrayOfObjects(*result, "rows") : nullptr;
}

} // namespace lumo::adsjson
