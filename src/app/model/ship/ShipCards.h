#pragma once

#include "app/model/Tone.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo {

struct ASCBuild;
struct ASCListing;
struct ASCVersion;

// What the ship step's version and build cards say, from the listing and the app's builds.
struct ShipCards {
    ShipCards() = delete;

    // Why there is no version to edit, and what a new one is needed for.
    static std::string noVersionText(const ASCListing& listing);
    static std::string pendingTitle(const ASCVersion& pending);
    static std::string pendingText(const ASCVersion& pending);
    // When the stopped upload started, in seconds since 1970: at or before the distant past, which
    // stands for a start that couldn't be read, it says "earlier".
    static std::string stoppedUploadText(double started);

    // What the build card offers of the newest build uploaded for the editable version.
    enum class Offer { use, checkAgain, none };
    struct NewestBuild {
        std::string text;
        Offer offer = Offer::none;
        std::string buildID;
        std::string buttonText;
    };
    struct BuildCard {
        std::string pillText;
        Tone pillTone = Tone::none;
        // The newest matching build, when it isn't the attached one.
        std::optional<NewestBuild> newest;
        // Said when no build of the version has been uploaded.
        std::optional<std::string> missing;
    };
    // `builds` newest upload first; `now` for the relative upload time.
    static BuildCard buildCard(const std::string& versionString, const std::vector<ASCBuild>& builds,
                               const std::optional<std::string>& attachedBuildID, double now);
};

} // namespace lumo
