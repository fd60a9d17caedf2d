#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// A term of an app's glossary: a word that stays as it is in every language. An app's glossary is
// its setting "glossary", a JSON array of these objects.
struct GlossaryTerm {
    std::string term;
    std::optional<std::string> note;

    bool operator==(const GlossaryTerm&) const = default;

    nlohmann::json toJSON() const;
    static GlossaryTerm fromJSON(const nlohmann::json& json);
};

// The glossary setting's key and its array form.
struct Glossary {
    Glossary() = delete;

    static constexpr const char* settingKey = "glossary";

    static nlohmann::json toJSON(const std::vector<GlossaryTerm>& terms);
    // Throws LumoError::badData when the text is not a JSON array of terms.
    static std::vector<GlossaryTerm> fromJSONText(const std::string& text);
};

} // namespace lumo
