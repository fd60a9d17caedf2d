/*
 * Turns the arguments shared by the screenshot tools into checked values and gathers what a brief
 * is built from. Device and locale names pass one common check, because they end up as folder
 * names. The brief combines the app's current listing, its drafts in the requested states and the
 * screenshot folder. Its languages then serve as the default when a call names no locales.
 */
#include "mcp/tools/ScreenshotToolContext.h"

#include "base/LumoError.h"
#include "mcp/ToolArguments.h"
#include "screenshots/ScreenshotDevice.h"
#include "screenshots/ScreenshotPaths.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"
#include "store/Proposal.h"

namespace lumo {

namespace {

// Ids and codes become folder names below the screenshot folder.
constexpr std::size_t screenshotNameLength = 64;

// A name passes if it is known or if it is a safe path component, so a folder with a name of its
// own can be addressed too. Callers therefore can't assume that each returned name is a known
// canvas or locale.
std::vector<std::string> screenshotFolderNames(const nlohmann::json& arguments, const char* key, const char* kind,
                                        const char* example, bool (*known)(const std::string&)) {
    auto names = args::stringArrayArgument(key, arguments, args::listLength, screenshotNameLength);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!known(names[i]) && !ScreenshotPaths::isSafeComponent(names[i]))
            throw LumoError::badData(std::string(key) + "[" + std::to_string(i) + "] \"" + args::shownInput(names[i]) +
                                     "\" isn't " + kind + ". Use one like " + example +
                                     "; a name can't hold \"/\" or begin with \".\".");
    return names;
}

bool isScreenshotCanvasID(const std::string& id) { return ScreenshotDevice::find(id) != nullptr; }
bool isScreenshotListingLocale(const std::string& code) { return Catalog::appStoreLocale(code).has_value(); }

} // namespace

std::vector<std::string> screenshotDevicesArgument(const nlohmann::json& arguments) {
    return screenshotFolderNames(arguments, "devices", "a canvas id", "iphone or ipad", isScreenshotCanvasID);
}

std::vector<std::string> screenshotLocalesArgument(const nlohmann::json& arguments) {
    return screenshotFolderNames(arguments, "locales", "an App Store locale code", "de-DE or pt-BR", isScreenshotListingLocale);
}

// Maps the requested names to App Store codes. One without a code is dropped silently, though
// screenshotLocalesArgument may have let it through, so the result can be shorter than the request
// or even empty.
std::vector<std::string> screenshotToolLocales(const std::vector<std::string>& requested,
                                               const ScreenshotBrief& brief) {
    if (requested.empty()) return briefLocales(brief);
    std::vector<std::string> locales;
    for (const auto& entry : requested)
        if (const auto code = Catalog::appStoreLocale(entry)) locales.push_back(*code);
    return locales;
}

ScreenshotBrief screenshotToolBrief(MCPServer& server, const TrackedApp& app, const nlohmann::json& arguments,
                                    const std::vector<std::string>& draftStatuses,
                                    const std::vector<std::string>& devices, const std::string& templateID) {
    const auto listing = server.currentListing(app);
    const auto drafts = server.store().proposals(app.id, draftStatuses);
    const auto folder = server.screenshotFolder(arguments, app);
    return ScreenshotPlanner::brief(app, listing, drafts, devices, templateID, folder);
}

// Keeps the order of the brief's languages.
std::vector<std::string> briefLocales(const ScreenshotBrief& brief) {
    std::vector<std::string> locales;
    for (const auto& language : brief.languages)
        locales.push_back(language.locale);
    return locales;
}

} // namespace lumo
