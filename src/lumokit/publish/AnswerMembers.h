#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// Members of App Store Connect's JSON answers, read without throwing: null or none when the value is
// not an object, or the member is missing or of another kind.
const nlohmann::json* answerMember(const nlohmann::json& object, const char* key, nlohmann::json::value_t type);
std::optional<std::string> answerText(const nlohmann::json& object, const char* key);

} // namespace lumo
