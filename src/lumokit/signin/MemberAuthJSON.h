#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// Strict reading of the service's JSON objects: a required member must be there with its type, an
// optional one may be missing or null, and any other type is a decoding failure
// (std::invalid_argument).
class MemberAuthJSON {
public:
    explicit MemberAuthJSON(const nlohmann::json& object);

    std::string requiredString(const char* key) const;
    std::optional<std::string> optionalString(const char* key) const;
    bool requiredBool(const char* key) const;
    std::vector<std::string> requiredStrings(const char* key) const;

private:
    const nlohmann::json* find(const char* key) const;

    const nlohmann::json& object_;
};

} // namespace lumo
