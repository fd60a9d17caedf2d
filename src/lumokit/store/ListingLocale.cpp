#include "store/ListingLocale.h"

#include "store/JSONField.h"

namespace lumo {

ListingLocale ListingLocale::fromJSON(const nlohmann::json& json) {
    jsonField::requireObject(json, "a locale");
    return ListingLocale{
        .locale = jsonField::required<std::string>(json, "locale"),
        .name = jsonField::required<std::string>(json, "name"),
        .lang = jsonField::required<std::string>(json, "lang"),
        .rtl = jsonField::required<bool>(json, "rtl"),
    };
}

nlohmann::ordered_json ListingLocale::toJSON() const {
    nlohmann::ordered_json json;
    json["locale"] = locale;
    json["name"] = name;
    json["lang"] = lang;
    json["rtl"] = rtl;
    return json;
}

} // namespace lumo
