#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One check of one term in one storefront: where the app ranks, how crowded and popular the term is,
// and who holds the top places.
struct KeywordCheck {
    // One app among a term's top results.
    struct TopApp {
        int64_t id = 0; // App Store id
        std::string name;
        int64_t ratings = 0;
        bool usesTerm = false; // the app's name contains the term
        std::optional<double> rating;
        std::optional<std::string> seller;

        bool operator==(const TopApp&) const = default;

        nlohmann::json toJSON() const;
        static TopApp fromJSON(const nlohmann::json& json);
        // The stored JSON text of a list of top apps, read without building a document (the status
        // screens read thousands of them at once). None when the text is not that JSON.
        static std::optional<std::vector<TopApp>> listFromText(std::string_view text);
    };

    std::string term;            // exactly as checked
    std::string country;         // as the caller gave it
    double checkedAt = 0;        // seconds since 1970
    std::optional<int64_t> rank; // 1-based; none when the app is not among the results
    int64_t resultCount = 0;
    int64_t popularity = 0;                                   // 0 to 100
    int64_t difficulty = 0;                                   // 0 to 100
    std::vector<TopApp> topApps;                              // at most 10, in result order
    std::optional<std::map<std::string, int64_t>> rivalRanks; // rival App Store id in decimal → rank

    bool operator==(const KeywordCheck&) const = default;

    nlohmann::json toJSON() const;
    static KeywordCheck fromJSON(const nlohmann::json& json);
};

} // namespace lumo
