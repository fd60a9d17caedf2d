#include "research/StoreApp.h"

#include "base/ISO8601.h"
#include "research/AnswerFields.h"
#include "base/RecordJSON.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using answerFields::member;

std::optional<std::string> textAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<double> numberAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

// A list whose entries are all texts; none for anything else.
std::optional<std::vector<std::string>> textsAt(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = member(object, key);
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const auto& entry : *value) {
        if (!entry.is_string()) return std::nullopt;
        texts.push_back(entry.get<std::string>());
    }
    return texts;
}

// An absolute http or https address with a host, in URL characters only. Anything else (a relative
// path, a local file, text with spaces) is not an address the window should ever load.
bool isWebAddress(std::string_view text) {
    std::string_view rest;
    if (text.starts_with("https://"))
        rest = text.substr(8);
    else if (text.starts_with("http://"))
        rest = text.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=%";
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x80 && std::isalnum(u)) || allowed.find(c) != std::string_view::npos;
    });
}

std::optional<std::string> addressAt(const nlohmann::json& object, const char* key) {
    auto text = textAt(object, key);
    if (!text || !isWebAddress(*text)) return std::nullopt;
    return text;
}

// The addresses among the texts, in order; the texts that are not addresses are left out.
std::optional<std::vector<std::string>> addressesAt(const nlohmann::json& object, const char* key) {
    auto texts = textsAt(object, key);
    if (texts) std::erase_if(*texts, [](const std::string& text) { return !isWebAddress(text); });
    return texts;
}

// Internet date-time without a fraction of the second, as the lookup writes it.
std::optional<double> releaseDateAt(const nlohmann::json& object, const char* key) {
    const auto text = textAt(object, key);
    if (!text || text->size() < 20 || (*text)[19] == '.') return std::nullopt;
    return ISO8601::parse(*text);
}

std::optional<std::vector<std::string>> optionalTexts(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return std::nullopt;
    return recordjson::requiredTexts(json, "The App Store app", key);
}

} // namespace

std::optional<StoreApp> StoreApp::fromLookup(const nlohmann::json& result) {
    if (!result.is_object() || textAt(result, "wrapperType") != "software") return std::nullopt;
    const auto id = answerFields::wholeNumberAt(result, "trackId");
    if (!id) return std::nullopt;
    StoreApp app;
    app.id = *id;
    app.name = textAt(result, "trackName").value_or("");
    app.seller = textAt(result, "sellerName").value_or(textAt(result, "artistName").value_or(""));
    app.ratings = answerFields::wholeNumberAt(result, "userRatingCount").value_or(0);
    app.rating = numberAt(result, "averageUserRating");
    app.version = textAt(result, "version");
    app.currentVersionReleaseDate = releaseDateAt(result, "currentVersionReleaseDate");
    app.iconURL = addressAt(result, "artworkUrl100");
    app.bundleID = textAt(result, "bundleId");
    app.price = numberAt(result, "price");
    app.currency = textAt(result, "currency");
    app.genres = textsAt(result, "genres");
    app.screenshots = addressesAt(result, "screenshotUrls");
    app.ipadScreenshots = addressesAt(result, "ipadScreenshotUrls");
    app.primaryGenreID = answerFields::wholeNumberAt(result, "primaryGenreId");
    app.supportedDevices = textsAt(result, "supportedDevices");
    return app;
}

nlohmann::json StoreApp::toJSON() const {
    using recordjson::putOptional;
    nlohmann::json json = {{"id", id}, {"name", name}, {"seller", seller}, {"ratings", ratings}};
    putOptional(json, "rating", rating);
    putOptional(json, "version", version);
    if (currentVersionReleaseDate)
        json["currentVersionReleaseDate"] = recordjson::dateText(*currentVersionReleaseDate);
    putOptional(json, "iconURL", iconURL);
    putOptional(json, "bundleID", bundleID);
    putOptional(json, "price", price);
    putOptional(json, "currency", currency);
    putOptional(json, "genres", genres);
    putOptional(json, "screenshots", screenshots);
    putOptional(json, "ipadScreenshots", ipadScreenshots);
    putOptional(json, "primaryGenreID", primaryGenreID);
    putOptional(json, "supportedDevices", supportedDevices);
    return json;
}

StoreApp StoreApp::fromJSON(const nlohmann::json& json) {
    using namespace recordjson;
    static constexpr const char* record = "The App Store app";
    requireObject(json, record);
    StoreApp app;
    app.id = requiredInteger(json, record, "id");
    app.name = requiredText(json, record, "name");
    app.seller = requiredText(json, record, "seller");
    app.ratings = requiredInteger(json, record, "ratings");
    app.rating = optionalNumber(json, record, "rating");
    app.version = optionalText(json, record, "version");
    app.currentVersionReleaseDate = optionalDate(json, record, "currentVersionReleaseDate");
    app.iconURL = optionalText(json, record, "iconURL");
    app.bundleID = optionalText(json, record, "bundleID");
    app.price = optionalNumber(json, record, "price");
    app.currency = optionalText(json, record, "currency");
    app.genres = optionalTexts(json, "genres");
    app.screenshots = optionalTexts(json, "screenshots");
    app.ipadScreenshots = optionalTexts(json, "ipadScreenshots");
    app.primaryGenreID = optionalInteger(json, record, "primaryGenreID");
    app.supportedDevices = optionalTexts(json, "supportedDevices");
    return app;
}

} // namespace lumo
