#pragma once

#include "fakes/FakeAppStoreConnect.h"
#include "store/ListingText.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo::testing {

// An app's App Store side scripted on the fake App Store Connect, as the window's tests and the
// connected-state pictures need it.
struct ScriptedApp {
    ScriptedApp() = delete;

    // An editable listing: app info "info1" and iOS version "v1" ("PREPARE_FOR_SUBMISSION") with each
    // language's texts, in app-info localizations "ai-<language>" and, for a language with version
    // texts, version localizations "vl-<language>" (<language>: the locale up to its first "-").
    static void listing(FakeAppStoreConnect& api, const std::string& ascAppID, const std::string& version,
                        const std::vector<ListingText>& languages);
    // In-app purchases (resources of type "inAppPurchases") with no localized versions, and no
    // subscription groups.
    static void purchases(FakeAppStoreConnect& api, const std::string& ascAppID,
                          const std::vector<nlohmann::json>& purchases);
};

} // namespace lumo::testing
