#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// How findable an app's listing is in one country: a 0–100 score with its three parts, the popular
// terms the listing lacks or where others hold the top ten, and up to six fixes.
struct CountryAudit {
    // A popular term that appears nowhere in the listing texts.
    struct Gap {
        std::string term;
        std::optional<std::string> meaning;
        int64_t popularity = 0;
        int64_t difficulty = 0;

        bool operator==(const Gap&) const = default;
    };

    // A popular term where the app is not in the top ten.
    struct Outranked {
        std::string term;
        std::optional<int64_t> rank; // none when the app was not among the results
        int64_t popularity = 0;
        std::vector<std::string> leaders; // up to three top apps, the app itself left out

        bool operator==(const Outranked&) const = default;
    };

    // A ready-made suggestion, weighted by `gain` for ordering.
    struct Fix {
        enum class Kind { addLanguage, addWord, dropWord, duplicate, unusedSpace };

        Kind kind = Kind::addWord;
        std::string text;
        int64_t gain = 0;

        bool operator==(const Fix&) const = default;

        static std::string kindText(Kind kind);
        static std::optional<Kind> kindFromText(std::string_view text);
    };

    std::string country;       // lower case, as the tracked keywords carry it
    std::string locale;        // the listing locale the country is judged by
    bool usesFallback = false; // listings exist, but none in the storefront's own language
    int64_t score = 0;
    int64_t rank = 0;     // weighted rank quality
    int64_t coverage = 0; // weighted presence in the listing texts
    int64_t beatable = 0; // weighted ease of reaching the top ten
    int64_t checked = 0;  // active tracked terms with a check
    std::vector<Gap> gaps;
    std::vector<Outranked> outranked;
    std::vector<Fix> fixes; // at most six, largest gain first
    int64_t freeCharacters = 0;

    bool operator==(const CountryAudit&) const = default;

    // Keys are the field names; absent optional fields are left out.
    nlohmann::json toJSON() const;
    // Throws LumoError::badData naming a missing or mistyped key, or an unknown fix kind.
    static CountryAudit fromJSON(const nlohmann::json& json);
};

} // namespace lumo
