#include "store/ListingLocale.h"

#include "base/RecordJSON.h"

#include <nlohmann/json.hpp>

namespace lumo {

ListingLocale ListingLocale::fromJSON(const nlohmann::json& json) {
    recordjson::requireObject(json, "A locale");
    return ListingLocale{
        .locale = recordjson::requiredText(json, "A locale", "locale"),
        .name = recordjson::requiredText(json, "A locale", "name"),
        .lang = recordjson::requiredText(json, "A locale", "lang"),
        .rtl = recordjson::requiredBool(json, "A locale", "rtl"),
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
