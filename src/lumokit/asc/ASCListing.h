#pragma once

#include "asc/ASCApp.h"
#include "store/ASCVersion.h"
#include "store/ListingText.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

// An app's whole listing as read from App Store Connect for one platform.
struct ASCListing {
    ASCApp app;
    // The version whose texts are shown: the editable one, else the live one, else the first listed.
    std::optional<ASCVersion> version;
    // The app-info record whose localizations were read (the one not live, when there is one).
    std::optional<std::string> appInfoID;
    // One entry per locale: the primary locale first, then the others by locale code.
    std::vector<ListingText> languages;
    // Name, subtitle and privacy addresses can be changed now.
    bool appInfoEditable = true;
    std::vector<std::string> versionStrings;
    bool hasLiveVersion = false;
    // When `version` is absent or not editable: the first version on its way to the store.
    std::optional<ASCVersion> pending;

    // How the user gets an editable version.
    std::string nextVersionHint() const;
};

} // namespace lumo
