#pragma once

#include "asc/ASCPurchase.h"
#include "store/ListingText.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// Everything an agent gets about one app in a single JSON object.
struct AgentBrief {
    // Another app found in the results of the app's tracked search terms in one country.
    struct Competitor {
        std::string country;
        std::string name;
        long long ratings = 0;
        // The tracked search terms whose results include it.
        std::vector<std::string> searches;

        bool operator==(const Competitor&) const = default;
        nlohmann::json toJSON() const;
        static Competitor fromJSON(const nlohmann::json& json);
    };

    std::string app;
    std::string primaryLocale;
    std::vector<std::string> categories;
    std::optional<ListingText> mainListing;
    std::vector<std::string> otherLanguages;
    std::vector<ASCPurchase> purchases;
    std::vector<std::string> doNotTranslate;
    std::vector<Competitor> competitors;
    // The app's Xcode project or String Catalog.
    std::optional<std::string> stringCatalog;
    // "<language> (default in <n> countries)", at most 12.
    std::vector<std::string> addNext;
    std::vector<std::string> notes;

    bool operator==(const AgentBrief&) const = default;

    nlohmann::json toJSON() const;
    static AgentBrief fromJSON(const nlohmann::json& json);

    // The words to keep as they are in every language: the brand part of the app's name, then
    // code-like tokens (PDF, CSV, ...) of the text; each once, whatever its letter case. (Named apart
    // from the field it fills.)
    static std::vector<std::string> doNotTranslateFor(std::string_view appName, std::string_view text);
};

} // namespace lumo
