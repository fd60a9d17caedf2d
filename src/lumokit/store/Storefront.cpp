#include "store/Storefront.h"

#include "base/RecordJSON.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace lumo {

std::vector<std::string> Storefront::locales() const {
    std::vector<std::string> all;
    all.reserve(extra.size() + 1);
    all.push_back(locale);
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

void Storefront::sortByName(std::vector<Storefront>& storefronts) {
    // Byte order of UTF-8 is code-point order.
    std::stable_sort(storefronts.begin(), storefronts.end(),
                     [](const Storefront& a, const Storefront& b) { return a.name < b.name; });
}

Storefront Storefront::fromJSON(const nlohmann::json& json) {
    recordjson::requireObject(json, "A storefront");
    return Storefront{
        .region = recordjson::requiredText(json, "A storefront", "region"),
        .name = recordjson::requiredText(json, "A storefront", "name"),
        .country = recordjson::optionalText(json, "A storefront", "country"),
        .locale = recordjson::requiredText(json, "A storefront", "locale"),
        .extra = recordjson::requiredTexts(json, "A storefront", "extra"),
        .storefrontID = recordjson::optionalInteger(json, "A storefront", "storefrontID"),
    };
}

nlohmann::ordered_json Storefront::toJSON() const {
    nlohmann::ordered_json json;
    json["region"] = region;
    json["name"] = name;
    if (country) json["country"] = *country;
    json["locale"] = locale;
    json["extra"] = extra;
    if (storefrontID) json["storefrontID"] = *storefrontID;
    return json;
}

} // namespace lumo

size_t std::hash<lumo::Storefront>::operator()(const lumo::Storefront& storefront) const noexcept {
    size_t seed = 0;
    const auto mix = [&seed](size_t value) {
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    const std::hash<std::string> text;
    mix(text(storefront.region));
    mix(text(storefront.name));
    mix(storefront.country ? text(*storefront.country) : 0);
    mix(text(storefront.locale));
    mix(storefront.extra.size());
    for (const auto& locale : storefront.extra)
        mix(text(locale));
    mix(storefront.storefrontID ? std::hash<int64_t>()(*storefront.storefrontID) : 0);
    return seed;
}
