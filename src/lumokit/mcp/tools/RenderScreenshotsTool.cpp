// render_screenshots: draws a screenshot set into the app's screenshot folder with Lumo's renderer,
// then checks the folder.
#include "base/LumoError.h"
#include "base/NumberText.h"
#include "mcp/JSONText.h"
#include "mcp/ToolArguments.h"
#include "mcp/ToolRecords.h"
#include "mcp/tools/KnownAppArgument.h"
#include "mcp/tools/ScreenshotToolContext.h"
#include "mcp/tools/ScreenshotTools.h"
#include "screenshots/ScreenshotChecker.h"
#include "screenshots/ScreenshotPlanner.h"
#include "screenshots/ScreenshotRenderer.h"
#include "store/Catalog.h"
#include "store/LumoStore.h"

#include <algorithm>
#include <array>
#include <set>

namespace lumo {

namespace {

// A set holds at most 10 images per display; a panorama shot fills up to three of them.
constexpr std::size_t mostRenderedShots = 10;

nlohmann::json renderSpecArgument(const nlohmann::json& arguments) {
    const auto* spec = args::Object(arguments).member("spec");
    if (spec == nullptr) throw LumoError::badData("Missing spec");
    if (!spec->is_object())
        throw LumoError::badData("spec must be an object with devices, shots and style, not " +
                                 std::string(spec->is_string() ? "a string" : spec->is_array() ? "an array" : spec->dump()) +
                                 ".");
    const auto shots = spec->find("shots");
    if (shots != spec->end() && shots->is_array() && shots->size() > mostRenderedShots)
        throw LumoError::badData("spec.shots holds " + NumberText::integer(static_cast<int64_t>(shots->size())) +
                                 " shots; the App Store shows at most " + NumberText::integer(mostRenderedShots) +
                                 " per display. Render at most that many in one set.");
    return *spec;
}

// The canvases the "spec" argument names, else (none named, or an empty list) the app's. A "devices"
// value that is no list of canvas ids ("iphone" for ["iphone"]) is refused by name, as every
// argument of the wrong kind is: put in its place the app's canvases would draw a set the agent
// never asked for, and the mistake would go unseen.
void fillRenderDevices(nlohmann::json& spec, MCPServer& server, const TrackedApp& app) {
    if (!args::stringArrayArgument("devices", args::Object(spec, "spec")).empty()) return;
    auto& store = server.store();
    const auto stored = store.appSetting(app.id, ScreenshotPlanner::devicesKey);
    spec["devices"] = ScreenshotPlanner::devices(stored.value_or(""),
                                                 store.appSetting(app.id, ScreenshotPlanner::stringCatalogKey));
}

// The listed locales, else every locale the shots have words for; each in Apple's form, once.
std::vector<std::string> renderCheckLocales(const std::vector<std::string>& listed, const ScreenshotSetSpec& spec) {
    std::vector<std::string> keys = listed;
    if (keys.empty())
        for (const auto& shot : spec.shots)
            for (const auto& [locale, text] : shot.text)
                keys.push_back(locale);
    std::vector<std::string> locales;
    std::set<std::string> seen;
    for (const auto& key : keys)
        if (const auto code = Catalog::appStoreLocale(key); code && seen.insert(*code).second) locales.push_back(*code);
    return locales;
}

bool isRenderProblem(const std::string& note) {
    static constexpr std::array<std::string_view, 3> marks = {"doesn't fit", "not an App Store language", "wasn't drawn"};
    return std::any_of(marks.begin(), marks.end(),
                       [&](std::string_view mark) { return note.find(mark) != std::string::npos; });
}

} // namespace

std::string renderScreenshotsTool(MCPServer& server, const nlohmann::json& arguments) {
    const auto app = requireKnownApp(server, arguments);
    auto specJSON = renderSpecArgument(arguments);
    const auto locales = screenshotLocalesArgument(arguments);
    MCPServer::checkScreenshotFolderArgument(arguments);
    fillRenderDevices(specJSON, server, app);
    const auto spec = ScreenshotSetSpec::fromJSON(specJSON);
    const auto folder = server.screenshotFolder(arguments, app);

    RenderAnswer out{folder, {}, {}};
    out.notes = ScreenshotRenderer::render(
        spec, folder, locales.empty() ? std::nullopt : std::optional(locales), 0, server.stopToken());
    out.report = ScreenshotChecker::check(folder, renderCheckLocales(locales, spec), spec.devices);
    for (const auto& note : out.notes)
        if (isRenderProblem(note)) out.report.renderProblems.push_back(note);
    const bool ready = out.report.ready() && out.report.renderProblems.empty();
    auto text = std::string(ready ? "Rendered and ready.\n"
                                  : "Rendered, not ready: see renderProblems and problems.\n") +
                jsonText(out.toJSON());
    server.rememberScreenshotFolder(arguments, app);
    return text;
}

} // namespace lumo
