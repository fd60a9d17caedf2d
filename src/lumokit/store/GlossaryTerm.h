#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// One entry of an app's glossary: a name that stays as it is in every language. The per-app
// setting "glossary" holds a JSON array of these.
struct GlossaryTerm {
    std::string term;
    std::optional<std::string> note;

    bool operator==(const GlossaryTerm&) const = default;

    // {"term", "note"}; "note" only when present.
    nlohmann::json toJSON() const;
    static GlossaryTerm fromJSON(const nlohmann::json& json);
};

} // namespace lumo
