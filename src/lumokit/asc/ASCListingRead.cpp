// The listing read of the App Store Connect client.
#include "asc/AppStoreConnect.h"

#include <algorithm>
#include <map>

namespace lumo {

namespace {

// The editable version, else the live one, else the first.
const ASCVersion* chosenVersion(const std::vector<ASCVersion>& versions) {
    for (auto isChosen : {&ASCVersion::isEditable, &ASCVersion::isLive}) {
        const auto found = std::find_if(versions.begin(), versions.end(),
                                        [&](const ASCVersion& version) { return (version.*isChosen)(); });
        if (found != versions.end()) return &*found;
    }
    return versions.empty() ? nullptr : &versions.front();
}

void addAppInfoTexts(std::map<std::string, ListingText>& texts,
                     const std::vector<ASCResource>& localizations) {
    for (const ASCResource& localization : localizations) {
        ListingText text;
        text.locale = localization.string("locale").value_or("");
        text.name = localization.string("name");
        text.subtitle = localization.string("subtitle");
        text.privacyPolicyUrl = localization.string("privacyPolicyUrl");
        text.privacyChoicesUrl = localization.string("privacyChoicesUrl");
        text.appInfoLocalizationID = localization.id;
        texts[text.locale] = std::move(text);
    }
}

void addVersionTexts(std::map<std::string, ListingText>& texts,
                     const std::vector<ASCResource>& localizations) {
    for (const ASCResource& localization : localizations) {
        const std::string locale = localization.string("locale").value_or("");
        ListingText& text = texts[locale];
        text.locale = locale;
        text.keywords = localization.string("keywords");
        text.description = localization.string("description");
        text.promotionalText = localization.string("promotionalText");
        text.whatsNew = localization.string("whatsNew");
        text.supportUrl = localization.string("supportUrl");
        text.marketingUrl = localization.string("marketingUrl");
        text.versionLocalizationID = localization.id;
    }
}

// The primary locale first, then the others in ascending order of their code.
std::vector<ListingText> orderedLanguages(std::map<std::string, ListingText>&& texts,
                                          const std::string& primaryLocale) {
    std::vector<ListingText> languages;
    languages.reserve(texts.size());
    if (const auto primary = texts.find(primaryLocale); primary != texts.end()) {
        languages.push_back(std::move(primary->second));
        texts.erase(primary);
    }
    for (auto& [locale, text] : texts)
        languages.push_back(std::move(text));
    return languages;
}

} // namespace

std::string AppStoreConnect::appInfoState(const Resource& appInfo) {
    if (auto state = appInfo.string("state")) return *state;
    return appInfo.string("appStoreState").value_or("");
}

const AppStoreConnect::Resource* AppStoreConnect::chosenAppInfo(const std::vector<Resource>& appInfos) {
    const auto editable = std::find_if(appInfos.begin(), appInfos.end(), [](const Resource& info) {
        return !ASCVersion::isLiveState(appInfoState(info));
    });
    if (editable != appInfos.end()) return &*editable;
    return appInfos.empty() ? nullptr : &appInfos.front();
}

ASCListing AppStoreConnect::listing(const ASCApp& app, const std::string& platform, std::stop_token stop) {
    ASCListing listing;
    listing.app = app;
    const std::vector<Resource> appInfos =
        getDecoded("/v1/apps/" + segment(app.id) + "/appInfos?limit=10", stop).resources();
    std::map<std::string, ListingText> texts;
    if (const Resource* appInfo = chosenAppInfo(appInfos)) {
        listing.appInfoID = appInfo->id;
        listing.appInfoEditable = !ASCVersion::isLiveState(appInfoState(*appInfo));
        addAppInfoTexts(texts,
                        all("/v1/appInfos/" + segment(appInfo->id) + "/appInfoLocalizations?limit=50", stop));
    }

    std::vector<ASCVersion> kept;
    for (ASCVersion& version : versions(app.id, stop)) {
        if (version.platform == platform) kept.push_back(std::move(version));
    }
    if (const ASCVersion* version = chosenVersion(kept)) {
        listing.version = *version;
        addVersionTexts(texts, all("/v1/appStoreVersions/" + segment(version->id) +
                                       "/appStoreVersionLocalizations?limit=50",
                                   stop));
    }

    listing.languages = orderedLanguages(std::move(texts), app.primaryLocale);
    for (const ASCVersion& version : kept) {
        listing.versionStrings.push_back(version.versionString);
        listing.hasLiveVersion = listing.hasLiveVersion || version.isLive();
    }
    if (!listing.version || !listing.version->isEditable()) {
        const auto pending =
            std::find_if(kept.begin(), kept.end(), [](const ASCVersion& v) { return v.isPending(); });
        if (pending != kept.end()) listing.pending = *pending;
    }
    return listing;
}

} // namespace lumo
