/*
 * Parses answer texts and looks up members by key and exact JSON type, so callers test for null or
 * none where a lookup would otherwise throw.
 */
#include "publish/AnswerMembers.h"

#include "base/LumoError.h"

#include <nlohmann/json.hpp>

namespace lumo {

const nlohmann::json* answerMember(const nlohmann::json& object, const char* key, nlohmann::json::value_t type) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    // The pointer leads into object and is valid only as long as that lives unchanged. Types must
    // match exactly: a parsed 5 is number_unsigned, so asking for number_integer finds nothing.
    return found != object.end() && found->type() == type ? &*found : nullptr;
}

std::optional<std::string> answerText(const nlohmann::json& object, const char* key) {
    const nlohmann::json* text = answerMember(object, key, nlohmann::json::value_t::string);
    return text ? std::optional(text->get<std::string>()) : std::nullopt;
}

nlohmann::json answerJSON(std::string_view text, std::string_view what) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) throw LumoError::badData(std::string(what) + " isn't JSON.");
    return json;
}

} // namespace lumo
