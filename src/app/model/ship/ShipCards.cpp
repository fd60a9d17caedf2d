/*
 * Writes the sentences and button offers for the ship step's version and build cards from data
 * passed in, including the current time. buildCard answers two separate questions: whether a build
 * is attached, which sets the pill, and whether the newest build of the version still needs
 * action, which newestRow puts into words.
 */
#include "app/model/ship/ShipCards.h"

#include "app/model/TimeTexts.h"
#include "asc/ASCListing.h"
#include "base/LocalCalendar.h"
#include "pricing/SavedPricePlan.h"
#include "publish/ASCBuild.h"
#include "store/ASCVersion.h"

#include <algorithm>

namespace lumo {

namespace {

std::string lowercase(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative char values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string statusOf(const ASCVersion& version) {
    return version.versionString + " is " + ASCVersion::stateLabel(version.state);
}

// The processing state decides the offer: "VALID" can be used, "PROCESSING" can be checked again,
// and any other state is quoted in lowercase with no button, so "FAILED" reads "Apple says
// failed". A missing upload time just drops that part of the sentence.
ShipCards::NewestBuild newestRow(const ASCBuild& build, const std::string& versionString, double now) {
    if (build.processing == "VALID") {
        const std::string uploaded =
            build.uploaded ? ", uploaded " + TimeTexts::relative(*build.uploaded, now) : "";
        return {"Build " + build.number + " of " + versionString + " is ready" + uploaded + ".",
                ShipCards::Offer::use, build.id, "Use build " + build.number};
    }
    if (build.processing == "PROCESSING")
        return {"Build " + build.number +
                    " is still processing at Apple. It's usually ready within 30 minutes.",
                ShipCards::Offer::checkAgain, build.id, "Check again"};
    return {"Build " + build.number + " can't be used: Apple says " + lowercase(build.processing) + ".",
            ShipCards::Offer::none,
            build.id,
            {}};
}

} // namespace

std::string ShipCards::noVersionText(const ASCListing& listing) {
    // A listing without a version is a normal case and gets its own wording.
    const std::string status =
        listing.version ? statusOf(*listing.version) : std::string("App Store Connect has no version yet");
    return status + ". Promotional text can still change on the live version; name, subtitle, keywords, "
                    "description, new languages, screenshots and the next build need a new version.";
}

std::string ShipCards::stoppedUploadText(double started) {
    const std::string when =
        started <= SavedPricePlan::distantPast ? "earlier" : LocalCalendar::dateTimeText(started);
    return "It started " + when +
           " and stopped part-way, because Lumo quit or the computer stopped. What's below is only what App "
           "Store Connect doesn't have yet.";
}

std::string ShipCards::pendingTitle(const ASCVersion& pending) {
    return "Next version waits for " + pending.versionString;
}

std::string ShipCards::pendingText(const ASCVersion& pending) {
    return statusOf(pending) +
           ". Apple allows the next version once it's released, or once you remove it from "
           "review in App Store Connect. Everything here stays saved; come back to Ship then.";
}

ShipCards::BuildCard ShipCards::buildCard(const std::string& versionString,
                                          const std::vector<ASCBuild>& builds,
                                          const std::optional<std::string>& attachedBuildID, double now) {
    BuildCard card;
    // An attached id that isn't in builds still counts as attached; the pill then says so without
    // a number.
    const auto attached = attachedBuildID
                              ? std::find_if(builds.begin(), builds.end(),
                                             [&](const ASCBuild& b) { return b.id == *attachedBuildID; })
                              : builds.end();
    if (attached != builds.end())
        card.pillText = "Build " + attached->number + " attached";
    else if (attachedBuildID)
        card.pillText = "A build is attached";
    else
        card.pillText = "No build yet";
    // Follows the id alone, so a build missing from the list is shown as good too.
    card.pillTone = attachedBuildID ? Tone::good : Tone::okay;

    // A build that names no version counts as one of this version.
    const auto newest = std::find_if(builds.begin(), builds.end(), [&](const ASCBuild& b) {
        return !b.version || *b.version == versionString;
    });
    // When the newest match is the attached build, both newest and missing stay empty and the card
    // shows only its pill. With build 12 attached and 14 newest, the pill names 12 and the row
    // offers 14.
    if (newest == builds.end())
        card.missing = "No build of " + versionString +
                       " has been uploaded yet. Archive in Xcode and upload, then come back.";
    else if (!attachedBuildID || *attachedBuildID != newest->id)
        card.newest = newestRow(*newest, versionString, now);
    return card;
}

} // namespace lumo
