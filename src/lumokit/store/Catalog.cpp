#include "store/Catalog.h"

#include "base/LumoError.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace lumo::resources {
extern const std::string_view storefrontsJSON;
}

namespace lumo::Catalog {
namespace {

// Catalog codes are ASCII; anything else simply never matches.
std::string lowerASCII(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}

std::string upperASCII(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return result;
}

// The text before the first "-", ignoring empty pieces; none when there is no non-empty piece.
std::optional<std::string_view> languagePart(std::string_view code) {
    const auto start = code.find_first_not_of('-');
    if (start == std::string_view::npos) return std::nullopt;
    const auto rest = code.substr(start);
    return rest.substr(0, rest.find('-'));
}

template <typename Entry>
std::vector<Entry> decodeEntries(const nlohmann::json& json, const char* key, const char* entryName) {
    const auto found = json.find(key);
    if (found == json.end() || !found->is_array())
        throw LumoError::badData(std::string("storefronts.json has no \"") + key + "\" list");
    std::vector<Entry> entries;
    entries.reserve(found->size());
    for (size_t index = 0; index < found->size(); ++index) {
        try {
            entries.push_back(Entry::fromJSON((*found)[index]));
        } catch (const LumoError& error) {
            throw LumoError::badData("storefronts.json, " + std::string(entryName) + " " +
                                     std::to_string(index + 1) + ": " + error.message());
        }
    }
    return entries;
}

const File& loaded() {
    static const File file = [] {
        try {
            return decode(resources::storefrontsJSON);
        } catch (const std::exception&) {
            std::fputs("LumoKit is missing storefronts.json\n", stderr);
            std::abort();
        }
    }();
    return file;
}

} // namespace

File File::fromJSON(const nlohmann::json& json) {
    if (!json.is_object()) throw LumoError::badData("storefronts.json is not a JSON object");
    return File{
        .locales = decodeEntries<ListingLocale>(json, "locales", "locale"),
        .storefronts = decodeEntries<Storefront>(json, "storefronts", "storefront"),
    };
}

File decode(std::string_view text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw LumoError::badData("storefronts.json is not valid JSON (at byte " + std::to_string(error.byte) +
                                 ")");
    }
    return File::fromJSON(json);
}

std::optional<Storefront> File::storefront(std::string_view code) const {
    const std::string country = lowerASCII(code);
    for (const auto& entry : storefronts)
        if (entry.country == country) return entry;
    const std::string region = upperASCII(code);
    for (const auto& entry : storefronts)
        if (entry.region == region) return entry;
    return std::nullopt;
}

std::optional<ListingLocale> File::locale(std::string_view code) const {
    for (const auto& entry : locales)
        if (entry.locale == code) return entry;
    return std::nullopt;
}

std::optional<std::string> File::appStoreLocale(std::string_view code) const {
    if (locale(code)) return std::string(code);
    const std::string lowered = lowerASCII(code);
    for (const auto& entry : locales)
        if (lowerASCII(entry.locale) == lowered) return entry.locale;

    std::optional<std::string> only;
    for (const auto& entry : locales) {
        const std::string entryCode = lowerASCII(entry.locale);
        if (languagePart(entryCode) != lowered) continue;
        if (only) return std::nullopt; // several regional locales: ambiguous
        only = entry.locale;
    }
    return only;
}

const std::vector<ListingLocale>& locales() {
    return loaded().locales;
}
const std::vector<Storefront>& storefronts() {
    return loaded().storefronts;
}
std::optional<Storefront> storefront(std::string_view code) {
    return loaded().storefront(code);
}
std::optional<ListingLocale> locale(std::string_view code) {
    return loaded().locale(code);
}
std::optional<std::string> appStoreLocale(std::string_view code) {
    return loaded().appStoreLocale(code);
}

const std::vector<Region>& regions() {
    static const std::vector<Region> table = {
        {"Top markets", {"us", "gb", "de", "fr", "jp", "kr", "br", "mx", "it", "es", "ca", "au"}},
        {"Europe",
         {"gb", "de", "fr", "it", "es", "nl", "se", "pl", "pt", "at", "ch", "be", "dk", "no", "fi", "ie"}},
        {"Asia", {"jp", "kr", "cn", "tw", "hk", "sg", "th", "vn", "id", "my", "ph", "in"}},
        {"Americas", {"us", "ca", "mx", "br", "ar", "cl", "co", "pe"}},
    };
    return table;
}

} // namespace lumo::Catalog
