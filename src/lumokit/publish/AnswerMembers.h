#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

// Members of App Store Connect's JSON answers, read without throwing: null or none when the value is
// not an object, or the member is missing or of another kind.
const nlohmann::json* answerMember(const nlohmann::json& object, const char* key, nlohmann::json::value_t type);
std::optional<std::string> answerText(const nlohmann::json& object, const char* key);
// The answer parsed; throws LumoError::badData ("<what> isn't JSON.") when it is not JSON.
nlohmann::json answerJSON(std::string_view text, std::string_view what);

} // namespace lumo
