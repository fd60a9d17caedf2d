#include "ads/AdsGenre.h"

#include "base/Text.h"
#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace lumo {

using namespace recordjson;

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return Text::lowercased(a) == Text::lowercased(b);
}

// App Store genre ids outside the games range and the Apple Ads genre each maps onto.
constexpr std::pair<std::int64_t, const char*> appStoreGenres[] = {
    {6000, "BUSINESS"},
    {6017, "EDUCATION"},
    {6016, "ENTERTAINMENT"},
    {6015, "FINANCE"},
    {6023, "FOOD_DRINK"},
    {6014, "GAMES"},
    {6013, "HEALTH_FITNESS"},
    {6012, "LIFESTYLE"},
    {6001, "NEW_PUBLICATION"},
    {6006, "NEW_PUBLICATION"},
    {6009, "NEW_PUBLICATION"},
    {6018, "NEW_PUBLICATION"},
    {6021, "NEW_PUBLICATION"},
    {6008, "PHOTO_VIDEO"},
    {6002, "PRODUCTIVITY_UTILITIES"},
    {6007, "PRODUCTIVITY_UTILITIES"},
    {6024, "SHOPPING"},
    {6005, "SOCIAL_NETWORKING"},
    {6004, "SPORTS"},
    {6003, "TRAVEL"},
};

} // namespace

const std::vector<AdsGenre>& AdsGenre::all() {
    static const std::vector<AdsGenre> genres = {
        {"BUSINESS", "Business"},
        {"EDUCATION", "Education"},
        {"ENTERTAINMENT", "Entertainment"},
        {"FINANCE", "Finance"},
        {"FOOD_DRINK", "Food & Drink"},
        {"GAMES", "Games"},
        {"HEALTH_FITNESS", "Health & Fitness"},
        {"LIFESTYLE", "Lifestyle"},
        {"NEW_PUBLICATION", "News & Reading"},
        {"PHOTO_VIDEO", "Photo & Video"},
        {"PRODUCTIVITY_UTILITIES", "Productivity & Utilities"},
        {"SHOPPING", "Shopping"},
        {"SOCIAL_NETWORKING", "Social Networking"},
        {"SPORTS", "Sports"},
        {"TRAVEL", "Travel"},
    };
    return genres;
}

std::optional<AdsGenre> AdsGenre::named(std::string_view text) {
    const std::string wanted = Text::trimmedSpaces(text);
    for (const AdsGenre& genre : all())
        if (sameIgnoringCase(wanted, genre.id) || sameIgnoringCase(wanted, genre.name)) return genre;
    return std::nullopt;
}

std::optional<AdsGenre> AdsGenre::forID(std::int64_t appStoreGenreID) {
    if (appStoreGenreID >= 7001 && appStoreGenreID <= 7099) return named("GAMES");
    for (const auto& [id, genre] : appStoreGenres)
        if (id == appStoreGenreID) return named(genre);
    return std::nullopt;
}

nlohmann::json AdsGenre::toJSON() const {
    return {{"id", id}, {"name", name}};
}

AdsGenre AdsGenre::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The Apple Ads genre";
    requireObject(json, record);
    return {requiredText(json, record, "id"), requiredText(json, record, "name")};
}

} // namespace lumo
