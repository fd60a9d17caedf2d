#pragma once

#include "mcp/MCPServer.h"
#include "screenshots/ScreenshotBrief.h"
#include "store/TrackedApp.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo {

// The steps the screenshot tools share to learn an app's canvases, languages and folder.

// The "devices" argument: canvas ids, or at least names that are one plain folder name, so no id can
// lead a path out of the screenshot folder. Empty when absent.
std::vector<std::string> screenshotDevicesArgument(const nlohmann::json& arguments);
// The "locales" argument, under the same rule for locale codes.
std::vector<std::string> screenshotLocalesArgument(const nlohmann::json& arguments);
// The requested locales in Apple's form (unknown ones dropped, order and repeats kept), else the
// brief's languages.
std::vector<std::string> screenshotToolLocales(const std::vector<std::string>& requested,
                                               const ScreenshotBrief& brief);

// The app's brief from its current listing, its drafts of the given statuses and its screenshot
// folder (a "folder" argument first; the tool remembers it once the call has succeeded).
ScreenshotBrief screenshotToolBrief(MCPServer& server, const TrackedApp& app, const nlohmann::json& arguments,
                                    const std::vector<std::string>& draftStatuses,
                                    const std::vector<std::string>& devices, const std::string& templateID);
// The brief's locales in its order.
std::vector<std::string> briefLocales(const ScreenshotBrief& brief);

} // namespace lumo
