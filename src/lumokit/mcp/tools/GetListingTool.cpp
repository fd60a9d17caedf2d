/*
 * Answers with an app's App Store listing as JSON, read live where possible and from the saved
 * copy otherwise. The app must be tracked and linked to App Store Connect before either is tried.
 * Missing credentials and a failed live read take the same path into savedListing, which carries
 * the failure along as an exception pointer to explain it or throw it again.
 */
#include "asc/AppStoreConnect.h"
#include "base/LumoError.h"
#include "base/UTCDays.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolErrorText.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/AppTools.h"
#include "store/LumoStore.h"

#include <exception>

namespace lumo {

namespace {

std::string lastChangedText(double at) {
    return " (last changed " + UTCDays::format(at) + ")";
}

// Which of the two it is, and where to go from there.
TrackedApp requireConnectApp(MCPServer& server, const nlohmann::json& arguments) {
    // The parentheses after refusal make the right side a std::string first; joining this pointer
    // directly to a literal wouldn't compile.
    constexpr const char* refusal = "Unknown app_id, or not an App Store Connect app: ";
    const auto appID = args::requiredString("app_id", arguments);
    auto app = server.store().app(appID);
    if (!app)
        throw LumoError::notFound(refusal + ("no tracked app has the id \"" + args::shownInput(appID) +
                                             "\". list_apps gives the tracked apps and their ids."));
    // From here on ascID is set, which liveListing relies on when it dereferences it unchecked.
    if (!app->ascID)
        throw LumoError::notFound(
            refusal +
            (app->name +
             " is tracked without its App Store Connect app. account_apps lists the account's apps; track_app tracks one by its bundle ID."));
    return std::move(*app);
}

std::string liveListing(AppStoreConnect& asc, const TrackedApp& app, std::stop_token stop) {
    const ASCApp ascApp{*app.ascID, app.name, app.bundleID.value_or(""), app.primaryLocale, std::nullopt};
    const ASCListing listing = asc.listing(ascApp, "IOS", std::move(stop));
    ListingAnswer answer;
    // An app without a version keeps version and state unset, while its languages are still
    // returned.
    if (listing.version) {
        answer.version = listing.version->versionString;
        answer.state = listing.version->state;
    }
    answer.languages = listing.languages;
    return jsonText(answer.toJSON());
}

// The saved copy, saying why it stands in, in the words the agent would read for the failure as an
// error result; without a copy the live read's failure stands.
std::string savedListing(MCPServer& server, const TrackedApp& app, const std::exception_ptr& failure) {
    const auto saved = server.listingSnapshot(app);
    // Throws the original failure, so the agent hears why the live read failed and not merely that
    // no copy exists.
    if (!saved) std::rethrow_exception(failure);
    ListingAnswer answer;
    answer.languages = saved->first;
    // The date is added only when the copy has one. Version and state stay unset, and a filled
    // source marks the answer as not live.
    answer.source = "Lumo's saved copy" + (saved->second ? lastChangedText(*saved->second) : "") +
                    ": App Store Connect couldn't be reached (" + toolErrorText("get_listing", failure) +
                    "). Fine for reading and reviewing; don't treat it as the live state.";
    return jsonText(answer.toJSON());
}

} // namespace

std::string getListingTool(MCPServer& server, const nlohmann::json& arguments) {
    const TrackedApp app = requireConnectApp(server, arguments);
    // No exception is in flight here, so one is made for savedListing to quote or rethrow.
    if (server.asc() == nullptr)
        return savedListing(server, app, std::make_exception_ptr(LumoError::missingCredentials()));
    try {
        return liveListing(*server.asc(), app, server.stopToken());
    } catch (...) {
        return savedListing(server, app, std::current_exception());
    }
}

} // namespace lumo
