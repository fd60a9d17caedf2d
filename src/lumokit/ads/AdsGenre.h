#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// A genre of Apple Ads' top-search lists.
struct AdsGenre {
    std::string id;   // as sent in the "genre" filter: "GAMES"
    std::string name; // for display: "Games"

    bool operator==(const AdsGenre&) const = default;

    // Every Apple Ads genre, in display order.
    static const std::vector<AdsGenre>& all();
    // The genre whose id or name equals the text, letter case ignored, after trimming spaces and
    // tabs (not line breaks) at both ends.
    static std::optional<AdsGenre> named(std::string_view text);
    // The Apple Ads genre of an app's primary App Store genre id, when it has one.
    static std::optional<AdsGenre> forID(std::int64_t appStoreGenreID);

    // Keys "id" and "name", both required.
    nlohmann::json toJSON() const;
    static AdsGenre fromJSON(const nlohmann::json& json);
};

} // namespace lumo
