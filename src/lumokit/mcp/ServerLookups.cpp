// Facts about an app that many tools need, answered one way with the same fallbacks.
#include "apptext/AppStringsSource.h"
#include "apptext/StringCatalog.h"
#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "mcp/MCPServer.h"
#include "mcp/StringSource.h"
#include "store/LumoStore.h"
#include "store/TrackedApp.h"

#include <set>

namespace lumo {

std::vector<ListingText> MCPServer::currentListing(const TrackedApp& app) {
    AppStoreConnect* connect = app.ascID ? asc() : nullptr;
    if (connect != nullptr) {
        try {
            const ASCApp ascApp{*app.ascID, app.name, app.bundleID.value_or(""), app.primaryLocale,
                                std::nullopt};
            return connect->listing(ascApp, "IOS", stop_).languages;
        } catch (const std::exception&) {
            // The saved copy stands in for a listing App Store Connect could not give.
        }
    }
    const auto saved = listingSnapshot(app);
    return saved ? saved->first : std::vector<ListingText>{};
}

std::optional<std::pair<std::vector<ListingText>, std::optional<double>>>
MCPServer::listingSnapshot(const TrackedApp& app) {
    const auto text = store_.appSetting(app.id, "listingSnapshot");
    if (!text) return std::nullopt;
    std::vector<ListingText> texts;
    try {
        const auto parsed = nlohmann::json::parse(*text);
        if (!parsed.is_array()) return std::nullopt;
        for (const auto& entry : parsed)
            texts.push_back(ListingText::fromJSON(entry));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (texts.empty()) return std::nullopt;
    return std::pair(std::move(texts), store_.appSettingUpdatedAt(app.id, "listingSnapshot"));
}

std::optional<ListingText> MCPServer::mainListing(const TrackedApp& app,
                                                  const std::vector<ListingText>& texts) {
    std::optional<ListingText> base;
    for (const auto& text : texts)
        if (text.locale == app.primaryLocale) {
            base = text;
            break;
        }
    for (const auto& proposal : store_.proposals(app.id, {"approved"}))
        if (proposal.locale == app.primaryLocale) return proposal.listing.overlaid(base);
    return base;
}

std::vector<GlossaryTerm> MCPServer::glossaryTerms(const std::string& appID) {
    const auto text = store_.appSetting(appID, Glossary::settingKey);
    if (!text) return {};
    try {
        return Glossary::fromJSONText(*text);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> MCPServer::listingLocales(const TrackedApp& app) {
    std::vector<std::string> locales;
    std::set<std::string> seen;
    const auto add = [&](const std::string& locale) {
        if (seen.insert(locale).second) locales.push_back(locale);
    };
    for (const auto& text : currentListing(app))
        add(text.locale);
    for (const auto& proposal : store_.proposals(app.id, {"draft", "approved", "uploaded"}))
        add(proposal.locale);
    return locales;
}

StringSource MCPServer::stringSource(const std::string& appID) {
    auto app = store_.app(appID);
    if (!app) throw LumoError::notFound("Unknown app_id");
    const auto path = store_.appSetting(app->id, "stringCatalog");
    if (!path)
        throw LumoError::notFound("No Xcode project or String Catalog set for " + app->name +
                                  ". Ask the owner to choose it in the App text step, or call "
                                  "set_string_catalog with the .xcodeproj path.");
    auto locales = listingLocales(*app);
    std::vector<std::string> languages;
    for (const auto& locale : locales)
        languages.push_back(catalogLanguage(locale));
    auto strings = AppStringsSource::open(*path, app->id, languages, false);
    return {std::move(*app), std::move(locales), std::move(strings)};
}

} // namespace lumo
