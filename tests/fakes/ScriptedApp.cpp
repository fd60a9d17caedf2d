#include "fakes/ScriptedApp.h"

namespace lumo::testing {

namespace {

std::string languageOf(const std::string& locale) {
    return locale.substr(0, locale.find('-'));
}

// The attributes that are set, under the API's names.
nlohmann::json
setAttributes(const std::string& locale,
              const std::vector<std::pair<const char*, const std::optional<std::string>*>>& fields) {
    nlohmann::json attributes = {{"locale", locale}};
    for (const auto& [name, value] : fields)
        if (*value) attributes[name] = **value;
    return attributes;
}

} // namespace

void ScriptedApp::listing(FakeAppStoreConnect& api, const std::string& ascAppID, const std::string& version,
                          const std::vector<ListingText>& languages) {
    api.document(
        "/v1/apps/" + ascAppID + "/appInfos",
        {{"data",
          {FakeAppStoreConnect::resource("appInfos", "info1", {{"state", "PREPARE_FOR_SUBMISSION"}})}}});
    api.document("/v1/apps/" + ascAppID + "/appStoreVersions",
                 {{"data",
                   {FakeAppStoreConnect::resource("appStoreVersions", "v1",
                                                  {{"versionString", version},
                                                   {"appStoreState", "PREPARE_FOR_SUBMISSION"},
                                                   {"platform", "IOS"}})}}});
    std::vector<nlohmann::json> infoTexts;
    std::vector<nlohmann::json> versionTexts;
    for (const ListingText& text : languages) {
        const std::string language = languageOf(text.locale);
        infoTexts.push_back(FakeAppStoreConnect::resource(
            "appInfoLocalizations", "ai-" + language,
            setAttributes(text.locale, {{"name", &text.name}, {"subtitle", &text.subtitle}})));
        const nlohmann::json versionAttributes =
            setAttributes(text.locale, {{"keywords", &text.keywords},
                                        {"promotionalText", &text.promotionalText},
                                        {"description", &text.description},
                                        {"whatsNew", &text.whatsNew}});
        if (versionAttributes.size() > 1)
            versionTexts.push_back(FakeAppStoreConnect::resource("appStoreVersionLocalizations",
                                                                 "vl-" + language, versionAttributes));
    }
    api.list("/v1/appInfos/info1/appInfoLocalizations", std::move(infoTexts), 50);
    api.list("/v1/appStoreVersions/v1/appStoreVersionLocalizations", std::move(versionTexts), 50);
}

void ScriptedApp::purchases(FakeAppStoreConnect& api, const std::string& ascAppID,
                            const std::vector<nlohmann::json>& purchases) {
    api.list("/v1/apps/" + ascAppID + "/inAppPurchasesV2", purchases, 50);
    for (const nlohmann::json& purchase : purchases)
        api.list("/v2/inAppPurchases/" + purchase.at("id").get<std::string>() + "/versions", {}, 50);
    api.document("/v1/apps/" + ascAppID + "/subscriptionGroups", {{"data", nlohmann::json::array()}});
}

} // namespace lumo::testing
