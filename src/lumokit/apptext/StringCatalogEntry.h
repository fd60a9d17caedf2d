#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace lumo {

// One text of the app to translate, as either kind of strings source has it.
struct StringCatalogEntry {
    std::string key;
    std::string source; // the text in the source language
    std::optional<std::string> comment;
    bool hasVariations = false; // plural or device forms in the source language

    bool operator==(const StringCatalogEntry&) const = default;

    // {"key", "source", "comment" (left out when absent), "hasVariations"}
    nlohmann::json toJSON() const;
};

} // namespace lumo
