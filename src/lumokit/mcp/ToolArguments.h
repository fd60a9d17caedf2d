#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// The typed readers every tool uses on its "arguments" object. A missing member and a member of the
// wrong JSON type are read alike; only requiredString fails.
namespace args {

enum class Kind { string, integer, number, boolean, object };

// The text as sent. Missing, not text, or nothing but tabs and space separators: LumoError::badData
// "Missing <key>". Line breaks count as content.
std::string requiredString(const std::string& key, const nlohmann::json& arguments);
// Text of at least one character, untrimmed; else absent.
std::optional<std::string> optionalString(const std::string& key, const nlohmann::json& arguments);
// A JSON boolean; else absent.
std::optional<bool> optionalBool(const std::string& key, const nlohmann::json& arguments);
// A whole number that fits 64 bits; else absent.
std::optional<int64_t> optionalInteger(const std::string& key, const nlohmann::json& arguments);
// The array when every element is of the kind; else (one element of another kind included) empty.
std::vector<nlohmann::json> arrayArgument(const std::string& key, const nlohmann::json& arguments, Kind kind);
std::vector<std::string> stringArrayArgument(const std::string& key, const nlohmann::json& arguments);
std::vector<nlohmann::json> objectArrayArgument(const std::string& key, const nlohmann::json& arguments);

} // namespace args

// A keyword field split at commas, each term trimmed of tabs and space separators, empty ones
// dropped; order and repeats kept.
std::vector<std::string> reviewKeywordTerms(const std::optional<std::string>& field);

} // namespace lumo
