#pragma once

#include "research/LocalWords.h"

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace lumo {

// The stored summary of the local-word rule for one app (its "localWordCheck" setting): only the
// countries with at least one flag.
struct LocalWordCheckRecord {
    struct Country {
        std::string language;
        int64_t total = 0;
        bool mostlyEnglish = false;
        std::vector<std::string> english; // flagged, not copied; plain text order
        std::vector<std::string> copied;  // flagged as copies of English terms; plain text order

        bool operator==(const Country&) const = default;
    };

    int64_t v = 1;
    std::map<std::string, Country> countries;

    bool operator==(const LocalWordCheckRecord&) const = default;

    // The countries of the checks that have flags.
    static LocalWordCheckRecord from(const std::vector<LocalWords::CountryCheck>& checks);

    // Keys "v", "countries", "language", "total", "mostlyEnglish", "english", "copied".
    nlohmann::json toJSON() const;
    // Throws LumoError::badData when a key is missing or of the wrong type.
    static LocalWordCheckRecord fromJSON(const nlohmann::json& json);
    // Compact, keys sorted.
    std::string jsonText() const;
};

} // namespace lumo
