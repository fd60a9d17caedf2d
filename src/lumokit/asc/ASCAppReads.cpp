// Apps and versions of the App Store Connect client.
#include "asc/AppStoreConnect.h"
#include "base/ISO8601.h"
#include "base/LumoError.h"
#include "base/Text.h"

#include <algorithm>
#include <memory>
#include <unicode/coll.h>

namespace lumo {

namespace {

ASCApp appFrom(const ASCResource& resource) {
    return ASCApp{resource.id, resource.string("name").value_or(""), resource.string("bundleId").value_or(""),
                  resource.string("primaryLocale").value_or("en-US"), resource.string("sku")};
}

ASCVersion versionFrom(const ASCResource& resource) {
    // App Store Connect writes whole seconds; any other form leaves the date unknown.
    std::optional<double> created;
    const auto text = resource.string("createdDate");
    if (text && text->find('.') == std::string::npos) created = ISO8601::parse(*text);
    auto state = resource.string("appStoreState");
    if (!state) state = resource.string("appVersionState");
    return ASCVersion{resource.id,
                      resource.string("platform").value_or("IOS"),
                      resource.string("versionString").value_or(""),
                      state.value_or(""),
                      created,
                      std::nullopt};
}

// The user's locale for ordering names; the POSIX locale's ordering is plain code point order,
// which would put every capital first, so it falls back to the root order.
icu::Locale collationLocale() {
    const icu::Locale& locale = icu::Locale::getDefault();
    return std::string_view(locale.getVariant()) == "POSIX" ? icu::Locale::getRoot() : locale;
}

// Names in the order people of the user's locale expect, letter case ignored; equal names keep
// the API's order.
void sortByName(std::vector<ASCApp>& apps) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
    if (U_FAILURE(status)) return;
    collator->setStrength(icu::Collator::SECONDARY);
    std::stable_sort(apps.begin(), apps.end(), [&](const ASCApp& a, const ASCApp& b) {
        UErrorCode compareStatus = U_ZERO_ERROR;
        return collator->compareUTF8(a.name, b.name, compareStatus) == UCOL_LESS;
    });
}

} // namespace

std::vector<ASCApp> AppStoreConnect::apps(std::stop_token stop) {
    std::vector<ASCApp> apps;
    for (const Resource& resource :
         all("/v1/apps?limit=200&fields[apps]=name,bundleId,primaryLocale,sku", std::move(stop))) {
        apps.push_back(appFrom(resource));
    }
    sortByName(apps);
    return apps;
}

ASCApp AppStoreConnect::app(const std::string& bundleID, std::stop_token stop) {
    const std::string wanted = Text::lowercased(bundleID);
    for (ASCApp& app : apps(std::move(stop))) {
        if (Text::lowercased(app.bundleID) == wanted) return std::move(app);
    }
    throw LumoError::notFound("No app with bundle ID " + bundleID + " in this App Store Connect account.");
}

std::vector<ASCVersion> AppStoreConnect::versions(const std::string& appID, std::stop_token stop) {
    const Doc doc =
        getDecoded("/v1/apps/" + segment(appID) +
                       "/appStoreVersions?limit=20&fields[appStoreVersions]=versionString,platform,"
                       "appStoreState,appVersionState,createdDate",
                   std::move(stop));
    std::vector<ASCVersion> versions;
    for (const Resource& resource : doc.resources())
        versions.push_back(versionFrom(resource));
    return versions;
}

} // namespace lumo
