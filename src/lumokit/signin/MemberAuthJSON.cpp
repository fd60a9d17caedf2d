/*
 * Reads typed members out of one JSON object and throws std::invalid_argument on a mismatch. Each
 * reader looks its key up through find and checks the type before converting, so nothing is
 * coerced: the number 5 is not accepted as text.
 */
#include "signin/MemberAuthJSON.h"

#include <stdexcept>

namespace lumo {

// Only a reference is kept, so the JSON must outlive this reader.
MemberAuthJSON::MemberAuthJSON(const nlohmann::json& object) : object_(object) {
    if (!object.is_object()) throw std::invalid_argument("not a JSON object");
}

// Null means the key is missing; a member whose value is JSON null still gives a pointer.
const nlohmann::json* MemberAuthJSON::find(const char* key) const {
    const auto found = object_.find(key);
    return found == object_.end() ? nullptr : &*found;
}

std::string MemberAuthJSON::requiredString(const char* key) const {
    const auto* value = find(key);
    if (value == nullptr || !value->is_string())
        throw std::invalid_argument(std::string("no text for ") + key);
    return value->get<std::string>();
}

std::optional<std::string> MemberAuthJSON::optionalString(const char* key) const {
    const auto* value = find(key);
    if (value == nullptr || value->is_null()) return std::nullopt;
    if (!value->is_string()) throw std::invalid_argument(std::string("not text: ") + key);
    return value->get<std::string>();
}

bool MemberAuthJSON::requiredBool(const char* key) const {
    const auto* value = find(key);
    if (value == nullptr || !value->is_boolean())
        throw std::invalid_argument(std::string("no flag for ") + key);
    return value->get<bool>();
}

std::vector<std::string> MemberAuthJSON::requiredStrings(const char* key) const {
    const auto* value = find(key);
    if (value == nullptr || !value->is_array())
        throw std::invalid_argument(std::string("no list for ") + key);
    // An empty array gives an empty list, but a single element that is not text rejects the whole
    // list.
    std::vector<std::string> texts;
    for (const auto& element : *value) {
        if (!element.is_string()) throw std::invalid_argument(std::string("not text in ") + key);
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

} // namespace lumo
