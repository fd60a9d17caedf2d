#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Lenient readers of the answers of Apple Ads and of the web service's Apple Ads calls: a member
// that is missing or of another type reads as absent and never fails the read.
namespace lumo::adsjson {

// A JSON number with a whole value in the signed 64-bit range.
std::optional<std::int64_t> integer(const nlohmann::json& value);
// Text that is exactly an optional "+" or "-" and decimal digits, within the signed 64-bit range.
std::optional<std::int64_t> decimalInteger(std::string_view text);
// An account id: a whole JSON number, or text holding a decimal integer.
std::optional<std::int64_t> accountID(const nlohmann::json& value);

std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* key);
std::optional<std::string> textMember(const nlohmann::json& object, const char* key);

// The member when the object has it with that type, else none.
const nlohmann::json* objectMember(const nlohmann::json& object, const char* key);
const nlohmann::json* arrayMember(const nlohmann::json& object, const char* key);
// The array member when every element is an object, else none.
const nlohmann::json* arrayOfObjects(const nlohmann::json& object, const char* key);

// An Apple Ads answer: the JSON reader's own error for bytes that are not JSON, and
// LumoError::badData "Apple Ads returned no JSON object" for JSON of another shape.
nlohmann::json answerObject(std::string_view bytes);

// The number of entries of "result"."rows", 0 when either is missing or of another type.
std::size_t resultRowCount(const nlohmann::json& answer);
// The objects of "result"."rows"; none unless both are there and every row is an object.
const nlohmann::json* resultRows(const nlohmann::json& answer);

} // namespace lumo::adsjson
