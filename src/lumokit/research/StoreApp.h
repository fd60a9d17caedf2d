#pragma once

#include "research/SearchDevice.h"

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// An app as the public App Store shows it. Its identity is `id`; equality compares every field.
struct StoreApp {
    int64_t id = 0;
    std::string name;
    std::string seller;
    int64_t ratings = 0;          // count of ratings
    std::optional<double> rating; // average rating
    std::optional<std::string> version;
    std::optional<double> currentVersionReleaseDate; // seconds since 1970
    std::optional<std::string> iconURL;
    std::optional<std::string> bundleID;
    std::optional<double> price;
    std::optional<std::string> currency;
    std::optional<std::vector<std::string>> genres;
    std::optional<std::vector<std::string>> screenshots;
    std::optional<std::vector<std::string>> ipadScreenshots;
    std::optional<int64_t> primaryGenreID;
    std::optional<std::vector<std::string>> supportedDevices;

    bool operator==(const StoreApp&) const = default;

    SearchDevice searchDevice() const { return searchDeviceFor(supportedDevices); }

    // One result of a lookup answer; none unless it is software with a numeric "trackId". Keys that
    // are missing or of another type leave their field at its default.
    static std::optional<StoreApp> fromLookup(const nlohmann::json& result);

    // Keys are the field names; absent fields are left out, the date is ISO-8601 text.
    nlohmann::json toJSON() const;
    // Needs "id", "name", "seller" and "ratings"; throws LumoError::badData otherwise.
    static StoreApp fromJSON(const nlohmann::json& json);
};

} // namespace lumo
