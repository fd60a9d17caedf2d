#pragma once

#include "store/ListingText.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// An agent's draft of one listing language of one app. Statuses: "draft", "approved", "rejected",
// "replaced", "uploaded".
struct Proposal {
    // One search term the draft aims at.
    struct ProposedKeyword {
        std::string term;
        std::optional<std::string> meaning;
        std::optional<std::string> sounds;
        std::optional<std::string> idea;

        bool operator==(const ProposedKeyword&) const = default;

        // {"term", "meaning", "sounds", "idea"}; absent optionals left out.
        nlohmann::json toJSON() const;
        static ProposedKeyword fromJSON(const nlohmann::json& json);
    };

    int64_t id = 0;
    std::string appID;
    std::string locale;
    ListingText listing;
    std::string rationale;
    std::vector<ProposedKeyword> keywords;
    std::string status;
    std::string createdBy;
    double createdAt = 0;            // seconds since 1970
    std::optional<double> decidedAt; // seconds since 1970

    bool operator==(const Proposal&) const = default;

    nlohmann::json toJSON() const;
    static Proposal fromJSON(const nlohmann::json& json);

    // The JSON array form of a keyword list, as the store keeps it.
    static nlohmann::json keywordsJSON(const std::vector<ProposedKeyword>& keywords);
    static std::vector<ProposedKeyword> keywordsFromJSON(const nlohmann::json& json);
};

} // namespace lumo
