#include "asc/ASCApp.h"

#include "base/RecordJSON.h"

namespace lumo {

using namespace recordjson;

nlohmann::json ASCApp::toJSON() const {
    nlohmann::json json = {
        {"id", id}, {"name", name}, {"bundleID", bundleID}, {"primaryLocale", primaryLocale}};
    putOptional(json, "sku", sku);
    return json;
}

ASCApp ASCApp::fromJSON(const nlohmann::json& json) {
    constexpr const char* record = "The App Store Connect app";
    requireObject(json, record);
    return ASCApp{requiredText(json, record, "id"), requiredText(json, record, "name"),
                  requiredText(json, record, "bundleID"), requiredText(json, record, "primaryLocale"),
                  optionalText(json, record, "sku")};
}

} // namespace lumo
